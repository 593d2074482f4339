/*
 * Fills the bottom bar with one item per dashboard tab and keeps the highlight in step with
 * DashboardProvider. A tap only hands the item's index to the provider; the highlight moves when
 * the provider signals a change and refresh() reads the index back. A tab chosen elsewhere, as in
 * the drawer, therefore shows here too.
 */
#include "presentation/screens/dashboard/widgets/dashboard_bottom_navigation_bar.h"

#include <QHBoxLayout>
#include <QPainter>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/dashboard_provider.h"
#include "platform/ui/provider_registry.h"

using namespace Qt::StringLiterals;

namespace {

DashboardProvider& dashboard()
{
    return AppProvider::registry().of<DashboardProvider>();
}

}

DashboardBottomNavigationBar::DashboardBottomNavigationBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"dashboardBottomNavigationBar"_s);
    auto* row = new QHBoxLayout(this);
    // The top margin of 1 keeps the items clear of the hairline that paintEvent() draws.
    row->setContentsMargins(8, 1, 8, 0);
    row->setSpacing(0);
    // A row's position is its tab index and has to agree with the tabIndex values in
    // DashboardDrawer::drawerItems(): Timetable is 1 and VLE is 2 in both.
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
        // Read before the item is appended, so it is the item's own position.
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
    // An index outside the list leaves every item unselected.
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
