#pragma once

#include <QWidget>

#include <QCoroTask>

#include "core/models/notifications.h"

class QLabel;
class QPushButton;
class QScrollArea;

// One notification in a dialog: its title ("Notification" without one), its text ("No details
// available." without one) and "Close". A tap outside closes it too.
class NotificationDetailDialog final : public QWidget {
    Q_OBJECT
public:
    static inline const QString untitledText = QStringLiteral("Notification");
    static inline const QString noDetailsText = QStringLiteral("No details available.");
    static inline const QString routeName = QStringLiteral("notificationDetailDialog");

    explicit NotificationDetailDialog(const Notifications& notification, QWidget* parent = nullptr);

    // Shows the dialog over the navigator of `context`; ends when it has closed.
    static QCoro::Task<> show(const QWidget* context, Notifications notification);

    QLabel* titleLabel() const { return m_title; }
    QLabel* bodyLabel() const { return m_body; }
    QPushButton* closeButton() const { return m_close; }

    // As high as its texts at a width, up to its maximum height; beyond that it scrolls.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_body = nullptr;
    QPushButton* m_close = nullptr;
};
