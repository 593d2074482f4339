#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include "core/api/api_service.h"
#include "core/models/evaluation.h"
#include "core/notifiers/my_change_notifier.h"
#include "platform/ui/single_flight.h"

// The teacher evaluation forms open to the student, as the last answer listed them. Created on its
// first lookup, doing nothing; its first use is ensureLoaded().
class TeacherEvaluationFormProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    const QList<Evaluation>& evaluationList() const { return m_evaluationList; }
    // While a fetch for the signed-in student runs.
    bool isLoading() const { return m_isLoading; }
    // Whether the last fetch brought no answer (no connection, an answer that is not the script's);
    // the forms shown before it stay.
    bool lastLoadFailed() const { return m_lastLoadFailed; }

    // Fetches the forms; never fails towards the caller. An answer that lists none empties the
    // list; a failed request keeps it and sets lastLoadFailed(). A call while a fetch runs waits for it.
    QCoro::Task<> getTeacherEvaluationData();
    // Fetches unless a fetch was started since the provider was created or reset (the last
    // sign-in); ends when no fetch is under way.
    QCoro::Task<> ensureLoaded();

    // Logout: no forms, not loading, no failure; no fetch, no notification.
    void reset() override;

private:
    QCoro::Task<> fetch();
    void takeReply(const QJsonValue& body);
    void fail(const QString& failure);

    ApiService m_api;
    platform::SingleFlight m_load;
    QList<Evaluation> m_evaluationList;
    bool m_lastLoadFailed = false;
    bool m_isLoading = false;
};
