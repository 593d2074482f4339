#pragma once

#include <QList>

#include <QCoroTask>

#include "app/providers/list_provider.h"
#include "core/models/exam.h"

// The student's examination reports, in the order of the last reply that was accepted.
class ExamReportProvider final : public ListProvider {
    Q_OBJECT
public:
    const QList<Exam>& examList() const { return m_examList; }

    // Fetches the reports; never fails towards the caller and tells the student nothing of a
    // failure (the reports shown stay). A call while a fetch runs waits for it.
    QCoro::Task<> getExamReportData() { return reload(); }

    // Logout: no reports, not loading; no fetch, no notification.
    void reset() override;

private:
    QCoro::Task<> fetch() override;
    void takeReply(const QJsonValue& body);

    QList<Exam> m_examList;
};
