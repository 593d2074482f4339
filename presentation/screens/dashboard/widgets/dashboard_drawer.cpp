/*
 * Builds the drawer as one column: header, divider, scrolling entries, logout button and version
 * chip. The constructor creates the widgets first and then fills them through applyMetrics(),
 * refreshHeader() and readVersion(); the first two run again whenever the screen metrics or
 * DashboardProvider change. The measures come from one row of getSizeConfig(), kept in m_size and
 * handed on to the children. A tap on an entry ends in handleDrawerItemTap(), which sets the
 * provider's tab, closes the enclosing SideDrawer and pushes the entry's route if it has one.
 */
#include "presentation/screens/dashboard/widgets/dashboard_drawer.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/dashboard_provider.h"
#include "app/routes/app_routes.h"
#include "core/utils/app_version.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/material_icons.h"
#include "platform/widgets/side_drawer.h"
#include "presentation/screens/dashboard/widgets/drawer_chip.h"
#include "presentation/screens/dashboard/widgets/drawer_header.h"
#include "presentation/screens/dashboard/widgets/drawer_logout_button.h"
#include "presentation/screens/dashboard/widgets/student_details.h"
#include "presentation/widgets/custom_dialog.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kFadeInMs = 300;

DashboardProvider& dashboard()
{
    return AppProvider::registry().of<DashboardProvider>();
}

QString scrollBarStyle()
{
    const QColor handle = AppColors::primaryColor;
    const auto rgba = [&handle](int alpha) {
        return u"rgba(%1, %2, %3, %4)"_s.arg(handle.red()).arg(handle.green()).arg(handle.blue()).arg(alpha);
    };
    // The two-argument arg() at the end fills %1 with the handle's resting shade and %2 with its
    // stronger shade under the pointer. The zero height of add-line and sub-line removes the arrow
    // buttons at the ends.
    return u"QScrollBar:vertical { background: transparent; width: 6px; margin: 2px 1px 2px 0; }"
           "QScrollBar::handle:vertical { background: %1; border-radius: 2px; min-height: 30px; }"
           "QScrollBar::handle:vertical:hover { background: %2; }"
           "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
           "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"_s.arg(
               rgba(70), rgba(130));
}

}

// The position in this list is the index an entry is built with. An entry without a route only
// switches to its tab, while one with a route also selects tab 0, so Home lies under the page it
// opens. The list is a static built on the first call, so references into it stay valid after a
// drawer is gone.
const QList<DrawerItem>& DashboardDrawer::drawerItems()
{
    static const QList<DrawerItem> items {
        { u"assets/svgs/velmora_logo_white.svg"_s, u"Home"_s, std::nullopt, 0 },
        { u"assets/svgs/icons/career.svg"_s, u"Career"_s, u"/career"_s, 0 },
        { u"assets/svgs/icons/exam_report.svg"_s, u"Examination"_s, u"/examReport"_s, 0 },
        { u"assets/svgs/icons/exam_report.svg"_s, u"Answer Review"_s, u"/answerReview"_s, 0 },
        { u"assets/svgs/icons/evaluation_icon.svg"_s, u"Evaluation Forms"_s, u"/teacherEvaluationRoute"_s, 0 },
        { u"assets/svgs/icons/vle.svg"_s, u"VLE"_s, std::nullopt, 2 },
        { u"assets/svgs/icons/timetable.svg"_s, u"Timetable"_s, std::nullopt, 1 },
        { u"assets/svgs/icons/attendance.svg"_s, u"Attendance"_s, u"/attendancePage"_s, 0 },
        { u"assets/svgs/icons/courses.svg"_s, u"My Courses"_s, u"/coursesPage"_s, 0 },
        { u"assets/svgs/icons/fees.svg"_s, u"Fees"_s, u"/feeRoute"_s, 0 },
        { u"assets/svgs/icons/request.svg"_s, u"Inquiry"_s, std::nullopt, 3 },
        { u"assets/svgs/icons/privilege_icon.svg"_s, u"Privilege Club"_s, u"/privilegeClubPage"_s, 0 },
        { u"assets/svgs/icons/events.svg"_s, u"Events"_s, u"/eventsPage"_s, 0 },
        { u"assets/svgs/icons/settings.svg"_s, u"Settings"_s, u"/settingsPage"_s, 0 },
    };
    return items;
}

DrawerSizeConfig DashboardDrawer::getSizeConfig(double width)
{
    // Tested from the widest down, each bound belonging to the wider row: 1440 gives a drawer 350
    // wide, 1439.5 gives 300, and anything under 1024 gives 280.
    if (width >= 1920)
        return { 450, 90, 18, 80, 10, 11, 9, 11 };
    if (width >= 1440)
        return { 350, 85, 20, 60, 11, 11, 9, 11 };
    if (width >= 1024)
        return { 300, 90, 20, 50, 11, 11, 11, 10 };
    return { 280, 90, 20, 60, 11, 10, 11, 9 };
}

DrawerSizeConfig DashboardDrawer::getSizeConfig()
{
    return getSizeConfig(platform::MediaQuery::of().size.width());
}

DashboardDrawer::DashboardDrawer(const QString& evaluationTargetKey, QWidget* parent)
    : QWidget(parent)
    , m_evaluationKey(evaluationTargetKey)
    , m_size(getSizeConfig())
{
    setObjectName(u"dashboardDrawer"_s);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppColors::white);
    setPalette(pal);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The header, the entries and the logout button are built with m_size, which is why the
    // initializer list sets it before any of them exists.
    m_header = new DrawerHeader(m_size, this);
    column->addWidget(m_header);

    auto* line = new QWidget(this);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette linePal = line->palette();
    linePal.setColor(QPalette::Window, AppColors::dividerColor);
    line->setPalette(linePal);
    column->addSpacing(8);
    column->addWidget(line);
    // The stretch gives the list all the spare height; the header above and the buttons below keep
    // their own.
    column->addWidget(buildEntryList(), 1);

    auto* bottom = new QVBoxLayout;
    bottom->setContentsMargins(12, 8, 12, 12);
    bottom->setSpacing(10);
    m_logout = new DrawerLogoutButton(m_size, this);
    connect(m_logout, &QAbstractButton::clicked, this, [this] { CustomDialog::showLogoutDialog(this); });
    bottom->addWidget(m_logout);
    bottom->addWidget(buildVersionChip(), 0, Qt::AlignHCenter);
    column->addLayout(bottom);

    connect(&dashboard(), &platform::ChangeNotifier::changed, this, &DashboardDrawer::refreshHeader);
    connect(
        platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &DashboardDrawer::applyMetrics);
    // Has to come after every child is built: applyMetrics() uses the header, the entries, the
    // logout button and both version labels without testing for null.
    applyMetrics();
    refreshHeader();
    readVersion();
    fadeIn();
}

QWidget* DashboardDrawer::buildEntryList()
{
    m_list = new QScrollArea(this);
    m_list->setObjectName(u"drawerEntries"_s);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setWidgetResizable(true);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->verticalScrollBar()->setStyleSheet(scrollBarStyle());
    auto* listBody = new QWidget;
    listBody->setAutoFillBackground(false);
    auto* entries = new QVBoxLayout(listBody);
    entries->setContentsMargins(0, 6, 0, 6);
    entries->setSpacing(0);
    const QList<DrawerItem>& items = drawerItems();
    for (int i = 0; i < items.size(); ++i) {
        auto* entry = new DrawerEntry(i, items[i], m_size, this, listBody);
        // The entry is recognised by its route, not its label, so the route in drawerItems() has
        // to equal this constant for evaluationEntry() to find anything.
        if (items[i].route == AppRoutes::teacherEvaluationRoute)
            entry->setObjectName(m_evaluationKey);
        // The index is captured by value, since the lambda outlives the loop; the item is then
        // looked up in the static list.
        connect(entry, &QAbstractButton::clicked, this, [this, i] { handleDrawerItemTap(drawerItems().at(i)); });
        entries->addWidget(entry);
        m_entries << entry;
    }
    // Keeps the entries together at the top when the list is higher than they need.
    entries->addStretch(1);
    // The body already has its layout here, as QScrollArea requires of a widget that is to be
    // shown. The scroll area becomes the owner of the body, which was created without a parent.
    m_list->setWidget(listBody);
    return m_list;
}

QWidget* DashboardDrawer::buildVersionChip()
{
    auto* chip = new DrawerChip(platform::MaterialColors::grey.shade(200), this);
    chip->setObjectName(u"drawerVersionChip"_s);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(10, 4, 14, 4);
    row->setSpacing(6);
    m_versionIcon = new QLabel(chip);
    row->addWidget(m_versionIcon);
    // Shown as it stands until readVersion() has the number to put after the dash.
    m_version = new QLabel(u"Version-"_s, chip);
    m_version->setObjectName(u"drawerVersion"_s);
    row->addWidget(m_version);
    return chip;
}

void DashboardDrawer::applyMetrics()
{
    // The measures follow the window's width; the texts follow the scaling even when the row of the
    // table stays the same.
    m_size = getSizeConfig();
    setFixedWidth(m_size.drawerWidth);
    m_header->applySize(m_size);
    for (DrawerEntry* entry : m_entries)
        entry->applySize(m_size);
    m_logout->applySize(m_size);
    const int iconSize = m_size.versionFontSize + 20;
    // Drawn for the screen's pixel ratio so that it stays sharp, while the label below is fixed to
    // the logical size.
    m_versionIcon->setPixmap(platform::MaterialIcons::pixmap(
        platform::MaterialIcons::infoOutline, iconSize, AppColors::primaryColor, devicePixelRatioF()));
    m_versionIcon->setFixedSize(iconSize, iconSize);
    CustomTextWidget::bodyTextBold(AppColors::blackPearl, m_size.versionFontSize).applyTo(m_version);
}

QString DashboardDrawer::versionText() const
{
    return m_version->text();
}

QCoro::Task<> DashboardDrawer::readVersion()
{
    // The drawer may be closed and deleted while the version is awaited. The coroutine's frame
    // holds this guard, which turns null in that case, so no member is touched after the wait
    // unless it is still set.
    QPointer self(this);
    const QString version = co_await getAppVersion();
    if (self)
        m_version->setText(u"Version-"_s + version);
}

void DashboardDrawer::refreshHeader()
{
    m_header->showStudent(StudentDetails::of(dashboard()));
}

// Returns null when no entry carries the key; revealEntry() accepts that and does nothing.
DrawerEntry* DashboardDrawer::evaluationEntry() const
{
    for (DrawerEntry* entry : m_entries)
        if (entry->objectName() == m_evaluationKey)
            return entry;
    return nullptr;
}

void DashboardDrawer::revealEntry(DrawerEntry* entry)
{
    if (entry)
        m_list->ensureWidgetVisible(entry, 0, 0);
}

void DashboardDrawer::setHoveredIndex(std::optional<int> index)
{
    m_hovered = index;
    // The index is tested before it is read, so an empty one clears the highlight of every entry.
    for (DrawerEntry* entry : m_entries)
        entry->setHighlighted(index && entry->index() == *index);
}

// For example, Timetable selects tab 1 and pushes nothing, while Fees selects tab 0 and then
// pushes its route. The item is still read after the drawer has closed, so it must not belong to
// the drawer; the entries pass references into the static list.
void DashboardDrawer::handleDrawerItemTap(const DrawerItem& item)
{
    dashboard().setIndex(item.tabIndex);
    // Looked up while the drawer is still in place: after close() the code uses only this pointer
    // and the item, nothing of the drawer itself.
    platform::Navigator* navigator = platform::Navigator::of(this);
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* drawer = qobject_cast<platform::SideDrawer*>(w)) {
            drawer->close();
            break;
        }
    }
    if (item.route && navigator)
        navigator->pushNamed(*item.route);
}

void DashboardDrawer::fadeIn()
{
    if (!platform::Navigator::animationsEnabled())
        return;
    auto* effect = new QGraphicsOpacityEffect(this);
    // Transparent before it is installed, so that the drawer is not painted once at full strength
    // before the fade begins.
    effect->setOpacity(0);
    setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(kFadeInMs);
    fade->setEasingCurve(QEasingCurve::InOutCubic);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // The effect renders the whole drawer off screen on every paint: it goes once the fade is done.
    connect(fade, &QPropertyAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    // The animation deletes itself when it stops. Both it and the effect belong to the drawer, so
    // closing during the fade frees them as well.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
