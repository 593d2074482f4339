#pragma once

#include <QList>
#include <QWidget>

#include <QCoroTask>

#include "core/models/notifications.h"

class NotificationCard;
class NotificationProvider;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace platform {
class RefreshIndicator;
}

// "Notifications" ("/notification"): what the notification provider holds, unread first; opening
// the page loads nothing. A press on one shows it in a dialog at once and, when it was unread, marks
// it read on the backend, which reloads the list. F5 reloads under the refresh indicator.
class NotificationPage final : public QWidget {
    Q_OBJECT
public:
    static inline const QString noDataText = QStringLiteral("No Data Found");

    explicit NotificationPage(QWidget* parent = nullptr);

    QList<NotificationCard*> cards() const { return m_cards; }
    QLabel* emptyLabel() const { return m_empty; }
    // The list or the empty text.
    QWidget* shownBody() const;
    platform::RefreshIndicator* refreshIndicator() const { return m_indicator; }

    // A press on `notification`'s card.
    void openNotification(const Notifications& notification);
    // F5: the list loaded again under the refresh indicator.
    QCoro::Task<> refreshNotifications();

private:
    void refresh();

    NotificationProvider& m_provider;
    QStackedWidget* m_body = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_column = nullptr;
    QLabel* m_empty = nullptr;
    QList<NotificationCard*> m_cards;
    QList<Notifications> m_shown;
    platform::RefreshIndicator* m_indicator = nullptr;
};
