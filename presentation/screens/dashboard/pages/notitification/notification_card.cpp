/*
 * Paints one notification as a clickable card and works out its size. lines() pairs each text with
 * its font and colour, and sizeHint(), shownLines() and paintEvent() all read from it, so
 * measuring and drawing agree. textLeft() and dotSize() are shared in the same way for the
 * horizontal positions.
 */
#include "presentation/screens/dashboard/pages/notitification/notification_card.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "app/constants/app_colors.h"
#include "platform/ui/screen_util.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kPadding = 10;
constexpr int kGap = 12;

// 20 units across, never smaller than a readable mark.
double dotSize()
{
    return qMax(12.0, platform::ScreenUtil::r(20));
}

}

// The fallback label is for a missing title only; a title that is present but empty is passed on
// as it is.
NotificationCard::NotificationCard(const Notifications& notification, QWidget* parent)
    : platform::PaintedButton(notification.title().value_or(u"Notification"_s), parent)
    , m_notification(notification)
{
    setObjectName(u"notificationCard"_s);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QColor NotificationCard::dotColor() const
{
    // A notification without a read flag counts as unread.
    return m_notification.isRead().value_or(false) ? AppColors::grayColor : unreadColor;
}

QList<NotificationCard::Line> NotificationCard::lines() const
{
    return {
        { m_notification.title().value_or(QString()),
            CustomTextWidget::bodyTextMedium(AppColors::primaryColor, 12).font(), AppColors::primaryColor },
        { m_notification.body().value_or(QString()),
            CustomTextWidget::bodyTextNormal(AppColors::primaryColor, 11).font(), AppColors::primaryColor },
        { m_notification.date().value_or(QString()), CustomTextWidget::bodyTextNormal(AppColors::grayColor, 10).font(),
            AppColors::grayColor },
    };
}

double NotificationCard::textLeft() const
{
    // With a dot of 20 the texts start at 10 + 20 + 12 = 42.
    return kPadding + dotSize() + kGap;
}

QStringList NotificationCard::shownLines() const
{
    // Must stay the same sum as in paintEvent(), or the result would differ from what is drawn.
    const double width = qMax(10.0, this->width() - textLeft() - kPadding);
    QStringList shown;
    for (const Line& line : lines())
        shown << QFontMetricsF(line.font).elidedText(line.text, Qt::ElideRight, width);
    return shown;
}

QSize NotificationCard::sizeHint() const
{
    double text = 0;
    // Empty texts count too, so cards have the same height whatever they hold. Lines of 16, 15 and
    // 13 give 44, plus 20 of padding and 1 for the divider: 65.
    for (const Line& line : lines())
        text += QFontMetricsF(line.font).height();
    return { 320, int(std::ceil(qMax(text, dotSize()))) + 2 * kPadding + 1 };
}

QSize NotificationCard::minimumSizeHint() const
{
    return { 0, sizeHint().height() };
}

void NotificationCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), isHovered() ? AppColors::creamColor.darker(104) : AppColors::creamColor);
    const double dot = dotSize();
    p.setPen(Qt::NoPen);
    p.setBrush(dotColor());
    // The bottom pixel row belongs to the divider, so dot and texts are centred in the height less
    // 1.
    p.drawEllipse(QRectF(kPadding, (height() - 1 - dot) / 2, dot, dot));

    const double left = textLeft();
    const double width = qMax(10.0, this->width() - left - kPadding);
    const QList<Line> all = lines();
    double total = 0;
    for (const Line& line : all)
        total += QFontMetricsF(line.font).height();
    double y = (height() - 1 - total) / 2;
    for (const Line& line : all) {
        const QFontMetricsF metrics(line.font);
        p.setFont(line.font);
        p.setPen(line.color);
        p.drawText(QRectF(left, y, width, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(line.text, Qt::ElideRight, width));
        y += metrics.height();
    }
    p.fillRect(QRectF(0, height() - 1, this->width(), 1), AppColors::dividerColor);
    if (showsFocusRing())
        paintFocusRing(p, QRectF(rect()).adjusted(1, 1, -1, -2), 4, AppColors::primaryColor);
}
