#pragma once

#include <QList>

#include <QCoroTask>

#include "core/api/api_service.h"
#include "core/models/noticeboard.h"
#include "core/notifiers/my_change_notifier.h"
#include "platform/ui/single_flight.h"

// The noticeboard's notices, in the order of the last reply that held a list of them. A reply
// without one (a failure, an empty answer, another shape) keeps the notices shown.
class UpdateProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    const QList<Noticeboard>& noticeboards() const { return m_noticeboards; }
    bool isLoading() const { return m_load.isRunning(); }

    // Loads the notices; a call while a load runs waits for that one instead of asking again.
    QCoro::Task<> getNoticeboardData();

    // Logout: no notices, not loading; no notification.
    void reset() override;

private:
    QCoro::Task<> loadNoticeboard();

    ApiService m_api;
    platform::SingleFlight m_load { [this] { notifyListeners(); } };
    QList<Noticeboard> m_noticeboards;
};
