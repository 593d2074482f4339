#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include "core/notifiers/my_change_notifier.h"
#include "core/api/api_service.h"
#include "core/models/workshop_scores.h"
#include "platform/ui/single_flight.h"

// The student's workshop scores and the overall workshop progress of the career dashboard.
// Created on its first lookup, doing nothing; its first use is ensureLoaded().
class WorkshopProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    WorkshopProvider() = default;

    // The scores of the last reply that read; a failed fetch keeps them.
    const QList<Workshop>& workshopScores() const { return m_workshopScores; }
    bool isLoading() const { return m_load.isRunning(); }
    // Why the last fetch failed; empty after a good one.
    const QString& errorMessage() const { return m_errorMessage; }
    // From 0 to 1: see Workshop::overallProgress.
    double overallProgress() const { return Workshop::overallProgress(m_workshopScores); }

    // Fetches the scores; never fails towards the caller. A call while a fetch runs waits for it.
    QCoro::Task<> fetchWorkshopData();
    // Fetches unless a fetch was started since the provider was created or reset (the last sign-in);
    // ends when no fetch is under way.
    QCoro::Task<> ensureLoaded();

    // Logout: no scores, no error, not loading; no fetch.
    void reset() override;

private:
    QCoro::Task<> fetch();
    void takeReply(const QJsonObject& body);

    ApiService m_api;
    // Its end notifies, with isLoading() false.
    platform::SingleFlight m_load { [this] { notifyListeners(); } };
    QList<Workshop> m_workshopScores;
    QString m_errorMessage;
};
