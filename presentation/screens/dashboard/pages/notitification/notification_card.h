#pragma once

#include "core/models/notifications.h"
#include "platform/widgets/painted_button.h"
#include "platform/ui/material_colors.h"

// One notification of the list: a dot (blue while unread, grey once read), the title, the body and
// the date on a line each, cut with an ellipsis, and a divider below. Drawn in one widget, as a
// student may hold hundreds of them.
class NotificationCard final : public platform::PaintedButton {
    Q_OBJECT
public:
    static inline constexpr QColor unreadColor = platform::rgbaColor(0xFF2196F3);

    explicit NotificationCard(const Notifications& notification, QWidget* parent = nullptr);

    const Notifications& notification() const { return m_notification; }
    QColor dotColor() const;
    // The three lines as drawn at the current width.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Line {
        QString text;
        QFont font;
        QColor color;
    };
    QList<Line> lines() const;
    double textLeft() const;

    Notifications m_notification;
};
