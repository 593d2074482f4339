/*
 * Builds the page once in the constructor, then swaps parts of it as tabs are selected. Tab taps
 * and the dashboard's callback both go through selectTab(), which replaces the tab widgets and the
 * body view and has the bar refitted. The tabs' look and buildBody() both follow the selected
 * index. An event filter on the top bar leads its resizes to fitTopBar(), which measures the row
 * at full size and shrinks it through applyScale() until it fits.
 */
#include "presentation/screens/career/career.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "platform/ui/navigator.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/career/career_tab_views.h"
#include "presentation/screens/career/career_widgets.h"
#include "presentation/screens/career/dashboard_view.h"
#include "presentation/screens/career/jobs_view.h"
#include "presentation/screens/career/nav_tab.h"
#include "presentation/screens/career/workshops_view.h"

using namespace Qt::StringLiterals;

namespace {

struct TabSpec {
    char16_t icon;
    QString label;
};

// The order must match Career::Tab, because a tab's place here is the index it hands to
// selectTab(): entry 2, Resume Builder, is ResumeBuilderTab.
const TabSpec kTabs[] = {
    { platform::MaterialIcons::dashboard, u"Dashboard"_s },
    { platform::MaterialIcons::bubbleChart, u"Workshops"_s },
    { platform::MaterialIcons::description, u"Resume Builder"_s },
    { platform::MaterialIcons::work, u"Jobs"_s },
};

constexpr int kBarPadding = 16; // left and right of the row, at scale 1
constexpr int kBarVerticalPadding = 10;

}

Career::Career(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"career"_s);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, CareerColors::pageBackground);
    setPalette(background);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Creates m_topBar, so it has to run before the bar is added to the column.
    buildTopNavBar();
    column->addWidget(m_topBar);
    auto* divider = new QWidget(this);
    divider->setObjectName(u"careerDivider"_s);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, CareerColors::border);
    divider->setPalette(line);
    column->addWidget(divider);
    // A layout of its own, with the stretch, gives the view all the height under the divider and
    // lets selectTab() exchange it without touching the bar.
    m_bodyLayout = new QVBoxLayout;
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_bodyLayout, 1);
    m_view = buildBody();
    m_bodyLayout->addWidget(m_view);
}

void Career::buildTopNavBar()
{
    m_topBar = new QWidget(this);
    m_topBar->setObjectName(u"careerTopBar"_s);
    m_topBar->setAutoFillBackground(true);
    QPalette white = m_topBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_topBar->setPalette(white);
    m_topBar->installEventFilter(this);

    // The row is placed by hand at its own size: a layout would make the bar (and the window) as
    // wide as the row instead of letting the row shrink.
    m_row = new QWidget(m_topBar);
    m_row->setObjectName(u"careerTopBarRow"_s);
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    m_back = new QToolButton(m_row);
    m_back->setObjectName(u"careerBack"_s);
    m_back->setToolTip(u"Back"_s);
    m_back->setAccessibleName(u"Back"_s);
    m_back->setAutoRaise(true);
    m_back->setCursor(Qt::PointingHandCursor);
    connect(m_back, &QToolButton::clicked, this, [this] { platform::Navigator::back(this); });
    row->addWidget(m_back);
    m_title = new QLabel(u"Stridewell"_s, m_row);
    m_title->setObjectName(u"careerTitle"_s);
    QPalette ink = m_title->palette();
    ink.setColor(QPalette::WindowText, CareerColors::ink);
    m_title->setPalette(ink);
    row->addWidget(m_title);
    for (int i = 0; i < int(std::size(kTabs)); ++i) {
        NavTab* tab = buildNavTab(
            kTabs[i].icon, i, kTabs[i].label, [this](int index) { selectTab(index); }, m_selectedIndex);
        tab->setParent(m_row);
        row->addWidget(tab);
        m_tabs << tab;
    }
    // The bar's final width is not known yet, so the row starts at its natural size and the bar
    // takes its height from that; fitTopBar() corrects both when the bar is resized.
    applyScale(1.0);
    m_topBar->setFixedHeight(m_row->height() + 2 * kBarVerticalPadding);
}

// Builds the view for m_selectedIndex, which must be set beforehand; the caller puts it into
// m_bodyLayout. An index without a case of its own gets the dashboard.
QWidget* Career::buildBody()
{
    switch (m_selectedIndex) {
    case WorkshopsTab:
        return new WorkshopsView(this);
    case ResumeBuilderTab:
        return makeResumeBuilderView(this);
    case JobsTab:
        return new JobsView(this);
    default:
        return new DashboardView([this] { onOpenWorkshops(); }, this);
    }
}

// Called from the dashboard that this switch replaces; selectTab() deletes that view later, so the
// call can still return into it.
void Career::onOpenWorkshops()
{
    selectTab(WorkshopsTab);
}

void Career::selectTab(int index)
{
    // Selecting the current tab again keeps its view and state. m_view is a QPointer, so a view
    // deleted elsewhere reads as null and is built anew.
    if (index == m_selectedIndex && m_view)
        return;
    // Set before buildBody() below, which picks the view by it.
    m_selectedIndex = index;
    // The tabs show the new selection: rebuilt, as their look depends on it.
    auto* row = static_cast<QHBoxLayout*>(m_row->layout());
    for (int i = 0; i < m_tabs.size(); ++i) {
        NavTab* old = m_tabs.at(i);
        NavTab* tab = buildNavTab(
            kTabs[i].icon, i, kTabs[i].label, [this](int at) { selectTab(at); }, index);
        tab->setParent(m_row);
        delete row->replaceWidget(old, tab); // the old tab's layout item is ours to delete
        tab->show();
        // The focus stays on the tab that had it, as a tap left it (no keyboard ring), rather than
        // wandering off when the old tab goes.
        if (old->hasFocus())
            tab->setFocus(Qt::MouseFocusReason);
        // Deletion waits for the event loop, so the old tab is hidden now to keep it from showing
        // beside the new one.
        old->hide();
        old->deleteLater(); // the tapped tab is still delivering its click
        m_tabs[i] = tab;
    }
    // The previous view and its state go; the new one starts afresh.
    if (m_view) {
        m_bodyLayout->removeWidget(m_view);
        m_view->hide();
        // Deferred because the switch can start inside this very view, through the dashboard's
        // callback.
        m_view->deleteLater();
    }
    m_view = buildBody();
    m_bodyLayout->addWidget(m_view);
    m_view->show();
    // The new tabs have not been given the row's scale yet, so the row is measured, scaled and
    // placed again.
    fitTopBar();
}

// Derives the row's sizes from one factor, rounded to whole pixels, with floors of 8 for the icon
// and 6 for the title, then resizes the row to the result. At 0.5 the icon is 11 pixels, its
// button 11 + 7 = 18 and the title 12.
void Career::applyScale(double scale)
{
    m_scale = scale;
    auto* row = static_cast<QHBoxLayout*>(m_row->layout());
    row->setSpacing(int(std::lround(8 * scale)));
    const int icon = qMax(8, int(std::lround(22 * scale)));
    m_back->setIcon(platform::MaterialIcons::icon(platform::MaterialIcons::arrowBack, icon, CareerColors::ink));
    m_back->setIconSize(QSize(icon, icon));
    m_back->setFixedSize(icon + int(std::lround(14 * scale)), icon + int(std::lround(14 * scale)));
    QFont title(u"Inter"_s);
    title.setPixelSize(qMax(6, int(std::lround(24 * scale))));
    title.setWeight(QFont::Bold);
    m_title->setFont(title);
    m_title->setContentsMargins(int(std::lround(4 * scale)), 0, int(std::lround(16 * scale)), 0);
    for (NavTab* tab : std::as_const(m_tabs))
        tab->setScale(scale);
    // Drops the cached sizes, so that sizeHint() measures the new fonts and margins.
    row->invalidate();
    row->activate();
    const QSize natural = row->sizeHint();
    m_row->resize(natural);
}

void Career::fitTopBar()
{
    // Setting the bar's height below can resize it and bring the event filter back here; the flag
    // stops that nested run.
    if (m_fitting)
        return;
    m_fitting = true;
    const int available = m_topBar->width() - 2 * kBarPadding;
    if (available <= 0) {
        m_fitting = false;
        return;
    }
    // Measured at full size every time, so a row shrunk earlier grows back when the bar widens.
    applyScale(1.0);
    const int natural = m_row->width();
    // A row of 600 pixels with 450 available starts at 0.75, and the next step down would be
    // 0.7275. The steps end once the scale is 0.2 or less, even if the row is still too wide.
    double scale = natural > available ? double(available) / natural : 1.0;
    applyScale(scale);
    // Text does not shrink exactly in proportion (whole pixel sizes): step down until it fits.
    while (m_row->width() > available && scale > 0.2) {
        scale *= 0.97;
        applyScale(scale);
    }
    m_topBar->setFixedHeight(m_row->height() + 2 * int(std::lround(kBarVerticalPadding * scale)));
    m_row->move(kBarPadding, (m_topBar->height() - m_row->height()) / 2);
    m_fitting = false;
}

// Only listens: the resize still reaches the bar itself.
bool Career::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_topBar && event->type() == QEvent::Resize)
        fitTopBar();
    return QWidget::eventFilter(watched, event);
}
