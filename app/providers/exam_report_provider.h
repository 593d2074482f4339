#pragma once

#include <QList>

#include <QCoroTask>

#include "core/api/api_service.h"
#include "core/models/exam.h"
#include "core/notifiers/my_change_notifier.h"
#include "platform/ui/single_flight.h"

// The student's examination reports, in the order of the last reply that was accepted. Created on
// its first lookup, doing nothing; its first use is ensureLoaded().
class ExamReportProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    const QList<Exam>& examList() const { return m_examList; }
    // While a fetch for the signed-in student runs.
    bool isLoading() const { return m_isLoading; }

    // Fetches the reports; never fails towards the caller and tells the student nothing of a
    // failure (the reports shown stay). A call while a fetch runs waits for it.
    QCoro::Task<> getExamReportData();
    // Fetches unless a fetch was started since the provider was created or reset (the last
    // sign-in); ends when no fetch is under way.
    QCoro::Task<> ensureLoaded();

    // Logout: no reports, not loading; no fetch, no notification.
    void reset() override;

private:
    QCoro::Task<> fetch();
    void takeReply(const QJsonValue& body);

    ApiService m_api;
    platform::SingleFlight m_load;
    QList<Exam> m_examList;
    bool m_isLoading = false;
};
