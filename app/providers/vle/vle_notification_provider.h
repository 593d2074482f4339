#pragma once

#include <QList>

#include "core/notifiers/my_change_notifier.h"
#include "core/models/vle/vle_items.h"

// The learning environment's notifications; empty, as nothing loads them.
class VleNotificationProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    const QList<VleNotificationItem>& notifications() const { return m_notifications; }
    // A new empty list, notified.
    void clearNotifications()
    {
        m_notifications = {};
        notifyListeners();
    }
    void reset() override { clearNotifications(); }

private:
    QList<VleNotificationItem> m_notifications;
};
