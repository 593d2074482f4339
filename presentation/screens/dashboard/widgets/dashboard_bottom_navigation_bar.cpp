#include "presentation/screens/dashboard/widgets/dashboard_bottom_navigation_bar.h"

#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/dashboard_provider.h"
#include "presentation/widgets/gradient_icon.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "presentation/screens/dashboard/widgets/dashboard_style.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kIconSize = 20;
constexpr int kIconBox = 26; // what the bar keeps free for an icon, whatever its own box
constexpr int kPaddingY = 8;
constexpr int kGap = 4;

DashboardProvider& dashboard()
{
    return AppProvider::registry().of<DashboardProvider>();
}

}

BottomNavigationItem::BottomNavigationItem(const QString& icon, const QString& label, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_icon = new GradientIcon(icon, kIconSize, DashboardStyle::darkGradient(), this);
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BottomNavigationItem::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    updateGeometry();
    update();
}

QFont BottomNavigationItem::labelFont() const
{
    return CustomTextWidget::headingTextMedium(AppColors::primaryColor, m_selected ? 10 : 8).font();
}

QSize BottomNavigationItem::sizeHint() const
{
    // As high as the larger (selected) label needs, so that the bar keeps its height.
    const QFont selected = CustomTextWidget::headingTextMedium(AppColors::primaryColor, 10).font();
    const int iconHeight = qMax(kIconBox, m_icon->height());
    return QSize(80, 2 * kPaddingY + iconHeight + kGap + QFontMetrics(selected).height());
}

void BottomNavigationItem::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    placeIcon();
}

void BottomNavigationItem::placeIcon()
{
    const int iconHeight = qMax(kIconBox, m_icon->height());
    const QPoint centre(width() / 2, kPaddingY + iconHeight / 2);
    m_icon->move(centre.x() - m_icon->width() / 2, centre.y() - m_icon->height() / 2);
    // The icon's own box may be much wider than the picture: keep it to the item.
    m_icon->setMask(QRegion(QRect(-m_icon->x(), 0, width(), m_icon->height())));
}

void BottomNavigationItem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || hasFocus()) {
        QColor hover = AppColors::primaryColor;
        hover.setAlphaF(hasFocus() ? 0.10 : 0.06);
        p.setPen(Qt::NoPen);
        p.setBrush(hover);
        p.drawRoundedRect(QRectF(rect()).adjusted(6, 4, -6, -4), 12, 12);
    }
    const int iconHeight = qMax(kIconBox, m_icon->height());
    const QFont font = labelFont();
    p.setFont(font);
    p.setPen(AppColors::primaryColor);
    const QRectF label(0, kPaddingY + iconHeight + kGap, width(), height() - (kPaddingY + iconHeight + kGap));
    p.drawText(label, Qt::AlignHCenter | Qt::AlignTop, QFontMetrics(font).elidedText(text(), Qt::ElideRight, width()));
}

DashboardBottomNavigationBar::DashboardBottomNavigationBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"dashboardBottomNavigationBar"_s);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 1, 8, 0);
    row->setSpacing(0);
    const struct {
        const char16_t* icon;
        const char16_t* label;
        const char16_t* name;
    } items[] = {
        { u"assets/svgs/velmora_logo_white.svg", u"Home", u"bottomNavHome" },
        { u"assets/svgs/icons/timetable.svg", u"Timetable", u"bottomNavTimetable" },
        { u"assets/svgs/icons/vle.svg", u"VLE", u"bottomNavVle" },
        { u"assets/svgs/icons/inquiry.svg", u"Inquiry", u"bottomNavInquiry" },
    };
    for (const auto& entry : items) {
        auto* item = new BottomNavigationItem(QString::fromUtf16(entry.icon), QString::fromUtf16(entry.label), this);
        item->setObjectName(QString::fromUtf16(entry.name));
        const int index = int(m_items.size());
        connect(item, &QAbstractButton::clicked, this, [index] { dashboard().setIndex(index); });
        row->addWidget(item);
        m_items << item;
    }
    connect(&dashboard(), &platform::ChangeNotifier::changed, this, &DashboardBottomNavigationBar::refresh);
    refresh();
}

void DashboardBottomNavigationBar::refresh()
{
    const int selected = dashboard().selectedIndex();
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i]->setSelected(i == selected);
}

void DashboardBottomNavigationBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::bottomBarBgColor);
    // A hairline above, where the bar meets the page.
    p.fillRect(QRect(0, 0, width(), 1), QColor(0, 0, 0, 24));
}
