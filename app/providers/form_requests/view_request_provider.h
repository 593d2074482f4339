#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include "core/api/api_service.h"
#include "core/models/forms/submitted_show_data.h"
#include "core/notifiers/session_data_holder.h"
#include "platform/ui/change_notifier.h"
#include "platform/ui/single_flight.h"

// The requests the student sent, for the "Requests" page, and those of the form chosen in its
// filter. Created on its first lookup, doing nothing; the page loads it each time it opens.
class ViewRequestProvider final : public platform::ChangeNotifier, public SessionDataHolder {
    Q_OBJECT
public:
    bool isLoading() const { return m_load.isRunning(); }
    // Every request of the last reply that read, in its order.
    const QList<SubmittedShowData>& requests() const { return m_requests; }
    // The requests of the chosen form (all of them for the empty key), in the same order.
    const QList<SubmittedShowData>& filteredRequests() const { return m_filteredRequests; }
    // The form id the filter keeps; empty for every form.
    const QString& formFilter() const { return m_formId; }

    // Loads the requests; a call while a load runs waits for that one. A failure keeps what was
    // shown; the chosen form stays applied to what a load brings.
    QCoro::Task<> getViewData();
    // Keeps the requests of `formId` (all of them for the empty text); notifies.
    void filterByFormId(const QString& formId);

    // Logout: no requests, no filter; a load under way is dropped.
    void clearSessionData() override;

private:
    QCoro::Task<> loadRequests();
    void applyFilter();

    ApiService m_api;
    platform::SingleFlight m_load { [this] { notifyListeners(); } };
    QList<SubmittedShowData> m_requests;
    QList<SubmittedShowData> m_filteredRequests;
    QString m_formId;
};
