#include "presentation/screens/dashboard/widgets/bottom_navigation_item.h"

#include <QPainter>

#include "app/constants/app_colors.h"
#include "presentation/widgets/gradient_icon.h"
#include "platform/ui/screen_util.h"
#include "presentation/screens/dashboard/widgets/dashboard_style.h"
#include "presentation/widgets/custom_text_widget.h"

namespace {

constexpr int kIconSize = 20;
constexpr int kIconBox = 26; // what the bar keeps free for an icon, whatever its own box
constexpr int kPaddingY = 8;
constexpr int kGap = 4;
constexpr qreal kPillRadius = 12;

QFont labelFont(bool selected)
{
    return CustomTextWidget::headingTextMedium(AppColors::primaryColor, selected ? 10 : 8).font();
}

}

BottomNavigationItem::BottomNavigationItem(const QString& icon, const QString& label, QWidget* parent)
    : PaintedButton(label, parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_icon = new GradientIcon(icon, kIconSize, DashboardStyle::darkGradient(), this);
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The icon resizes itself first (it was connected first); then the bar asks this item again how
    // high it wants to be.
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this,
        &BottomNavigationItem::applyMetrics);
}

void BottomNavigationItem::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void BottomNavigationItem::applyMetrics()
{
    updateGeometry();
    placeIcon();
    update();
}

int BottomNavigationItem::iconHeight() const
{
    return qMax(kIconBox, m_icon->height());
}

QSize BottomNavigationItem::sizeHint() const
{
    // As high as the larger (selected) label needs, so that the bar keeps its height whichever tab
    // is selected.
    return QSize(80, 2 * kPaddingY + iconHeight() + kGap + QFontMetrics(labelFont(true)).height());
}

void BottomNavigationItem::resizeEvent(QResizeEvent* event)
{
    PaintedButton::resizeEvent(event);
    placeIcon();
}

void BottomNavigationItem::placeIcon()
{
    const QPoint centre(width() / 2, kPaddingY + iconHeight() / 2);
    m_icon->move(centre.x() - m_icon->width() / 2, centre.y() - m_icon->height() / 2);
    // The icon's own box may be much wider than the picture: keep it to the item.
    m_icon->setMask(QRegion(QRect(-m_icon->x(), 0, width(), m_icon->height())));
}

QRectF BottomNavigationItem::pillRect() const
{
    return QRectF(rect()).adjusted(6, 4, -6, -4);
}

void BottomNavigationItem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = pillRect();
    if (m_selected || isHovered()) {
        QColor fill = AppColors::primaryColor;
        fill.setAlphaF(m_selected ? 0.12 : 0.06);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(pill, kPillRadius, kPillRadius);
    }
    if (showsFocusRing())
        paintFocusRing(p, pill, kPillRadius, AppColors::primaryColor);
    const QFont font = labelFont(m_selected);
    p.setFont(font);
    p.setPen(AppColors::primaryColor);
    const int top = kPaddingY + iconHeight() + kGap;
    const QRectF label(0, top, width(), height() - top);
    p.drawText(label, Qt::AlignHCenter | Qt::AlignTop, QFontMetrics(font).elidedText(text(), Qt::ElideRight, width()));
}
