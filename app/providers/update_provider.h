#pragma once

#include <QJsonObject>
#include <QList>

#include <QCoroTask>

#include "core/notifiers/my_change_notifier.h"
#include "core/api/api_service.h"
#include "platform/ui/single_flight.h"

// The noticeboard's notices. Until the noticeboard lands it keeps each notice as the backend's
// object.
class UpdateProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    // Starts getNoticeboardData.
    UpdateProvider();

    const QList<QJsonObject>& noticeboards() const { return m_noticeboards; }
    bool isLoading() const { return m_isLoading; }

    // Loads the notices; a call while a load runs waits for that one instead of asking again.
    QCoro::Task<> getNoticeboardData();

    // Logout: no notices, not loading; no notification.
    void reset() override;

private:
    QCoro::Task<> loadNoticeboard();

    ApiService m_api;
    platform::SingleFlight m_load;
    QList<QJsonObject> m_noticeboards;
    bool m_isLoading = false;
};
