#pragma once

#include <QJsonObject>
#include <QList>

#include <QCoroTask>

#include "core/api/api_service.h"
#include "core/notifiers/my_change_notifier.h"
#include "platform/ui/single_flight.h"

// The noticeboard's notices. Until the noticeboard lands it keeps each notice as the backend's
// object.
class UpdateProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    const QList<QJsonObject>& noticeboards() const { return m_noticeboards; }
    bool isLoading() const { return m_load.isRunning(); }

    // Loads the notices; a call while a load runs waits for that one instead of asking again.
    QCoro::Task<> getNoticeboardData();

    // Logout: no notices, not loading; no notification.
    void reset() override;

private:
    QCoro::Task<> loadNoticeboard();

    ApiService m_api;
    platform::SingleFlight m_load { [this] { notifyListeners(); } };
    QList<QJsonObject> m_noticeboards;
};
