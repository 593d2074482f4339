#pragma once

#include <QJsonObject>
#include <QList>

#include <QCoroTask>

#include "core/api/api_service.h"
#include "core/notifiers/my_change_notifier.h"
#include "platform/ui/single_flight.h"

// The student's notifications, unread first, and the number of unread ones (the badge of the
// dashboard's bell). Until the notification page lands each notification is the backend's object.
class NotificationProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    const QList<QJsonObject>& notifications() const { return m_notifications; }
    int unreadCount() const { return m_unreadCount; }

    // Loads the notifications and notifies; a call while a load runs waits for that one.
    QCoro::Task<> refreshNotifications();

    // Logout: no notifications, no unread count; no notification.
    void reset() override;

private:
    QCoro::Task<> getNotificationData();

    ApiService m_api;
    platform::SingleFlight m_load { [this] { notifyListeners(); } };
    QList<QJsonObject> m_notifications;
    int m_unreadCount = 0;
};
