#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include "core/api/api_service.h"
#include "core/models/notifications.h"
#include "core/notifiers/my_change_notifier.h"
#include "platform/ui/single_flight.h"

class QWidget;

// The student's notifications, unread first, and the number of unread ones (the badge of the
// dashboard's bell). Both come from one reply: a reply that reads replaces them together, any other
// keeps both as they were.
class NotificationProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    // The unread ones in the reply's order, then the read ones in the reply's order.
    const QList<Notifications>& notifications() const { return m_notifications; }
    int unreadCount() const { return m_unreadCount; }

    // Loads the notifications and notifies; a call while a load runs waits for that one.
    QCoro::Task<> refreshNotifications();
    // Marks the notification `autoId` read on the backend and, when the backend took it, loads the
    // list again. Signed out it opens the login page on the navigator of `context`.
    QCoro::Task<> sendNotificationData(const QWidget* context, QString autoId);

    // Logout: no notifications, no unread count; no notification.
    void reset() override;

private:
    QCoro::Task<> getNotificationData();

    ApiService m_api;
    platform::SingleFlight m_load { [this] { notifyListeners(); } };
    QList<Notifications> m_notifications;
    int m_unreadCount = 0;
};
