#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include "app/providers/list_provider.h"
#include "core/models/evaluation.h"

// The teacher evaluation forms open to the student, as the last answer listed them.
class TeacherEvaluationFormProvider final : public ListProvider {
    Q_OBJECT
public:
    const QList<Evaluation>& evaluationList() const { return m_evaluationList; }
    // Whether the last fetch brought no answer (no connection, an answer that is not the script's);
    // the forms shown before it stay.
    bool lastLoadFailed() const { return m_lastLoadFailed; }

    // Fetches the forms; never fails towards the caller. An answer that lists none empties the
    // list; a failed request keeps it and sets lastLoadFailed(). A call while a fetch runs waits for it.
    QCoro::Task<> getTeacherEvaluationData() { return reload(); }

    // Logout: no forms, not loading, no failure; no fetch, no notification.
    void reset() override;

private:
    QCoro::Task<> fetch() override;
    void takeReply(const QJsonValue& body);
    void fail(const QString& failure);

    QList<Evaluation> m_evaluationList;
    bool m_lastLoadFailed = false;
};
