#include "presentation/screens/dashboard/dashboard_page.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

#include "app/constants/app_colors.h"
#include "app/main.h"
#include "app/providers/app_provider.h"
#include "app/providers/attendance_provider.h"
#include "app/providers/courses_model_provider.h"
#include "app/providers/dashboard_provider.h"
#include "app/providers/home_provider.h"
#include "app/providers/notification_provider.h"
#include "app/providers/update_provider.h"
#include "app/routes/app_routes.h"
#include "build_settings.h"
#include "core/data/shared_preferences_helper.h"
#include "core/data/shared_preferences_provider.h"
#include "platform/engine/bench_mark.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/route.h"
#include "platform/widgets/coach_mark_overlay.h"
#include "platform/widgets/refresh_indicator.h"
#include "platform/widgets/side_drawer.h"
#include "presentation/screens/dashboard/dashboard_back.h"
#include "presentation/screens/dashboard/dashboard_loads.h"
#include "presentation/screens/dashboard/dashboard_tutorial.h"
#include "presentation/screens/dashboard/pages/home/home_page.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_manager.h"
#include "presentation/screens/dashboard/pages/requests/request_forms_page.h"
#include "presentation/screens/dashboard/pages/timetable/timetable_page.h"
#include "presentation/screens/dashboard/pages/vle/verification_flow_page.h"
#include "presentation/screens/dashboard/pages/welcome_video/intro_video_dialog.h"
#include "presentation/screens/dashboard/widgets/dashboard_bottom_navigation_bar.h"
#include "presentation/screens/dashboard/widgets/dashboard_drawer.h"
#include "presentation/screens/dashboard/widgets/desktop_app_bar.h"
#include "presentation/screens/dashboard/widgets/student_details.h"
#include "presentation/widgets/custom_scaffold_widget.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcDashboardPage, "velmora.dashboard.page")

namespace {

// Between the app bar and the refresh indicator below it.
constexpr int kRefreshIndicatorGap = 16;

platform::ProviderRegistry& registry()
{
    return AppProvider::registry();
}

QCoro::Task<bool> refusePop()
{
    co_return false;
}

}

DashboardPage::DashboardPage(QWidget* parent)
    : QWidget(parent)
    , m_navProvider(registry().of<DashboardProvider>())
{
    setObjectName(u"dashboardPage"_s);
    setFocusPolicy(Qt::ClickFocus);
    // The provider's first loads, when it has not had them since it was made or reset; the
    // start-up's own loads of the record and the profile join them.
    m_navProvider.ensureLoaded();
    m_lastSeenTab = m_navProvider.selectedIndex();
    buildUi();
    connect(&m_navProvider, &platform::ChangeNotifier::changed, this, &DashboardPage::onDashboardProviderChanged);
    connect(&m_navProvider, &platform::ChangeNotifier::changed, this, &DashboardPage::refresh);
    refresh();
    platform::benchMark("dashboard_built");
}

DashboardPage::~DashboardPage()
{
    routeObserver().unsubscribe(this);
}

QString DashboardPage::tabTitle(int index)
{
    switch (DashboardTab(index)) {
    case DashboardTab::Home:
        return u"Home"_s;
    case DashboardTab::Timetable:
        return u"Timetable"_s;
    case DashboardTab::Vle:
        return u"VLE"_s;
    case DashboardTab::Inquiry:
        return u"Inquiry"_s;
    default:
        return QString();
    }
}

void DashboardPage::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bodyArea = new QWidget(this);
    m_stack = new QStackedLayout(bodyArea);
    m_stack->setContentsMargins(0, 0, 0, 0);

    // Every tab but VLE: the app bar heads a scrolling view of the tab's page.
    m_scroll = new QScrollArea(bodyArea);
    m_scroll->setObjectName(u"dashboardScroll"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(u"dashboardContent"_s);
    content->setAutoFillBackground(true);
    QPalette cream = content->palette();
    cream.setColor(QPalette::Window, AppColors::creamColor);
    content->setPalette(cream);
    m_content = new QVBoxLayout(content);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(0);
    NotificationProvider& notifications = registry().of<NotificationProvider>();
    DesktopAppBar::Actions actions {
        .onMenu = [this] { openDrawer(); },
        .onRefresh = [this] { refreshFromAppBar(); },
        .onNotifications = [this] { onNotificationPressed(); },
        .onAvatar = [this] { onProfilePressed(); },
    };
    m_appBar = new DesktopAppBar(tabTitle(m_navProvider.selectedIndex()), menuKey, std::move(actions),
        StudentDetails::of(m_navProvider).image, notifications.unreadCount(), content);
    m_content->addWidget(m_appBar);
    m_scroll->setWidget(content);
    m_stack->addWidget(m_scroll);

    // VLE: the tab's page alone, without the app bar.
    m_vleHolder = new QWidget(bodyArea);
    m_vleHolder->setObjectName(u"dashboardVle"_s);
    auto* vle = new QVBoxLayout(m_vleHolder);
    vle->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_vleHolder);
    column->addWidget(bodyArea, 1);

    m_bottomBar = new DashboardBottomNavigationBar(this);
    column->addWidget(m_bottomBar);

    // The bell's badge follows the unread count.
    connect(&notifications, &platform::ChangeNotifier::changed, this,
        [this] { m_appBar->setUnreadCount(registry().of<NotificationProvider>().unreadCount()); });

    // Over the tab's page, below the app bar while that is in view.
    m_refreshIndicator = new platform::RefreshIndicator(bodyArea);
    m_refreshIndicator->setColor(AppColors::primaryColor);
    // On while Home is the tab (showBody), wherever the focus is in the window.
    m_refreshKey = new QShortcut(QKeySequence(Qt::Key_F5), this);
    m_refreshKey->setContext(Qt::WindowShortcut);
    m_refreshKey->setEnabled(false);
    connect(m_refreshKey, &QShortcut::activated, this, [this] { refreshFromKey(); });

    m_sideDrawer = new platform::SideDrawer(this);
    m_sideDrawer->setBuilder([this] {
        auto* drawer = new DashboardDrawer(teacherEvaKey);
        m_drawer = drawer;
        return drawer;
    });

    m_tutorial = new DashboardTutorial(this,
        { .menuButton = m_appBar->menuButton(),
            .sideDrawer = m_sideDrawer,
            .drawer = [this] { return m_drawer.data(); },
            .openDrawer = [this] { openDrawer(); } });
    m_back = new DashboardBack(this, m_navProvider,
        { .drawer = m_sideDrawer,
            .putTutorialAway = [this] { return m_tutorial->putAway(); },
            .tabPage = [this] { return m_body.data(); } });
}

DashboardPage::Body DashboardPage::bodyFor(int index) const
{
    switch (DashboardTab(index)) {
    case DashboardTab::Timetable:
        return Body::Timetable;
    case DashboardTab::Vle: {
        // One student code of the build goes to face verification at once; none by default.
        const QString direct = BuildSettings::DIRECT_FACE_STUDENT_CODE();
        const auto& studentId = m_navProvider.studentId();
        return !direct.isEmpty() && studentId && *studentId == direct ? Body::FaceVerification : Body::VerificationFlow;
    }
    case DashboardTab::Inquiry:
        return Body::Inquiry;
    case DashboardTab::Home:
        break;
    }
    return Body::Home;
}

void DashboardPage::refresh()
{
    const int index = m_navProvider.selectedIndex();
    m_appBar->setTitle(tabTitle(index));
    m_appBar->setAvatarUrl(StudentDetails::of(m_navProvider).image);
    showBody(bodyFor(index));
}

void DashboardPage::showBody(Body body)
{
    // The page of a tab is built anew when its tab is selected and kept while it stays selected.
    if (body == m_bodyKind)
        return;
    m_bodyKind = body;
    // The old page goes from the event loop: the tab may change from inside one of its own
    // handlers (a card's click), which must not return into a deleted widget.
    if (m_body) {
        m_body->hide();
        if (QLayout* holder = m_body->parentWidget() ? m_body->parentWidget()->layout() : nullptr)
            holder->removeWidget(m_body);
        m_body->deleteLater();
    }
    QWidget* page = nullptr;
    const bool vle = body == Body::VerificationFlow || body == Body::FaceVerification;
    switch (body) {
    case Body::Timetable:
        page = new TimetablePage;
        break;
    case Body::Inquiry:
        page = new RequestFormsPage;
        break;
    case Body::VerificationFlow:
        page = new VerificationFlowPage;
        break;
    case Body::FaceVerification:
        // Within a flow of its own, so that a passed verification finds the browser's route.
        page = new VerificationFlowPage(VerificationFlowRoutes::faceVerification);
        break;
    case Body::Home:
    case Body::None:
        page = new HomePage;
        break;
    }
    m_body = page;
    m_refreshKey->setEnabled(qobject_cast<HomePage*>(page) != nullptr);
    if (vle) {
        m_vleHolder->layout()->addWidget(page);
        m_stack->setCurrentWidget(m_vleHolder);
    } else {
        m_content->addWidget(page, 1);
        m_stack->setCurrentWidget(m_scroll);
        m_scroll->verticalScrollBar()->setValue(0);
    }
    // The stack raises the page it shows; a refresh under way stays in sight above it.
    if (m_refreshIndicator->isRefreshing())
        m_refreshIndicator->raise();
    // Shown now rather than on the layout's next pass, so that it is there when the tab is.
    if (isVisible())
        page->show();
}

void DashboardPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!hasFocus() && !isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
    if (m_firstFrameDone)
        return;
    m_firstFrameDone = true;
    registerRoute();
    QTimer::singleShot(0, this, &DashboardPage::afterFirstFrame);
}

void DashboardPage::registerRoute()
{
    platform::Navigator* navigator = platform::Navigator::of(this);
    platform::Route* route = navigator ? navigator->routeOf(this) : nullptr;
    if (!route || route->isOverlay())
        return;
    m_route = route;
    routeObserver().subscribe(this, route);
    // The route never closes by a back request: the page decides what back means.
    QPointer self(this);
    route->setWillPop([self]() -> QCoro::Task<bool> {
        if (self)
            self->handleBack();
        return refusePop();
    });
}

void DashboardPage::didPopNext()
{
    setFocus(Qt::OtherFocusReason);
}

void DashboardPage::afterFirstFrame()
{
    platform::benchMark("dashboard_shown");
    registry().of<UpdateProvider>().getNoticeboardData();
    registry().of<NotificationProvider>().refreshNotifications();
    loadHomeData();
    startupFlow();
}

QCoro::Task<> DashboardPage::loadHomeData()
{
    return registry().of<HomeProvider>().fetchDashboardData();
}

QCoro::Task<> DashboardPage::refreshAllData()
{
    try {
        // The loads the first frame and the providers' first use started are joined, not sent
        // again; the dashboard record is one request for DashboardProvider and the home cards.
        co_await refreshDashboardLoads(DashboardRecordLoad::ThroughHome);
    } catch (const std::exception& e) {
        qCDebug(lcDashboardPage).noquote() << u"Error refreshing data: "_s + QString::fromUtf8(e.what());
    }
}

QCoro::Task<> DashboardPage::refreshFromAppBar()
{
    if (m_refreshIndicator->isRefreshing())
        co_return;
    QPointer self(this);
    // Just below the app bar while it is in view, else at the top of the page.
    const QWidget* host = m_refreshIndicator->parentWidget();
    const int appBarBottom = m_appBar->isVisible() ? m_appBar->mapTo(host, QPoint(0, m_appBar->height())).y() : 0;
    const int failedBefore = failedLoadsOfRefresh();
    co_await runRefresh(appBarBottom, [this] { return refreshAllData(); });
    if (!self)
        co_return;
    // The providers keep what they had; the student learns once that it is not new.
    if (failedLoadsOfRefresh() > failedBefore)
        CustomScaffoldWidget::buildErrorSnackbar(this, refreshFailedText);
}

QCoro::Task<> DashboardPage::refreshFromKey()
{
    // Not while a page or a dialog stands over the dashboard.
    auto* home = qobject_cast<HomePage*>(m_body.data());
    platform::Navigator* navigator = platform::Navigator::of(this);
    platform::Route* top = navigator ? navigator->currentRoute() : nullptr;
    if (!home || m_refreshIndicator->isRefreshing() || !top || !top->widget() || !top->widget()->isAncestorOf(home))
        co_return;
    // Home's loads are started at once, before the page could go.
    const int homeTop = home->mapTo(m_refreshIndicator->parentWidget(), QPoint(0, 0)).y();
    co_await runRefresh(homeTop, [home] { return home->refreshAllData(); });
}

QCoro::Task<> DashboardPage::runRefresh(int top, std::function<QCoro::Task<>()> loads)
{
    m_refreshIndicator->setOnRefresh(std::move(loads));
    m_refreshIndicator->setDisplacement(qMax(0, top) + kRefreshIndicatorGap);
    return m_refreshIndicator->refresh();
}

int DashboardPage::failedLoadsOfRefresh() const
{
    platform::ProviderRegistry& providers = registry();
    return providers.of<NotificationProvider>().failedLoads() + providers.of<UpdateProvider>().failedLoads()
        + m_navProvider.failedLoads() + providers.of<HomeProvider>().failedLoads()
        + providers.of<AttendanceProvider>().failedLoads() + providers.of<CoursesModelProvider>().failedLoads();
}

QCoro::Task<> DashboardPage::startupFlow()
{
    QPointer self(this);
    // The dialogs end when the window closes over them, and this flow resumes then: it goes no
    // further once the page or its navigator is going.
    const auto goesOn = [&self] {
        const platform::Navigator* navigator = self ? platform::Navigator::of(self) : nullptr;
        return self && !(navigator && navigator->isClosing());
    };
    co_await refreshAllData();
    platform::benchMark("dashboard_filled");
    if (!goesOn())
        co_return;
    PopupManager::preload();
    co_await isWatchWelcomeVideo();
    if (!goesOn())
        co_return;
    co_await PopupManager::showAll(this);
    if (!goesOn())
        co_return;
    ++m_popupRunsEnded;
    co_await showTutorialsCoachMark();
}

QCoro::Task<> DashboardPage::isWatchWelcomeVideo()
{
    QPointer self(this);
    try {
        // Due when the student has one and it has not been watched.
        if (!m_navProvider.isWelcomeVideoWanted())
            co_return;
        SharedPreferencesProvider& preferences = registry().of<SharedPreferencesProvider>();
        const bool watchedNow = co_await preferences.loadIsWatched();
        const bool watchedBefore = co_await SharedPreferencesHelper::loadIsWatched();
        if (watchedNow || watchedBefore || !self)
            co_return;
        co_await IntroVideoDialog::showWelcome(this, BuildSettings::WELCOME_VIDEO_URL());
    } catch (const std::exception& e) {
        qCDebug(lcDashboardPage).noquote() << u"Error in isWatchWelcomeVideo: "_s + QString::fromUtf8(e.what());
    }
}

QCoro::Task<> DashboardPage::showTutorialsCoachMark()
{
    m_tutorial->start();
    co_return;
}

void DashboardPage::onDashboardProviderChanged()
{
    const int index = m_navProvider.selectedIndex();
    const int home = int(DashboardTab::Home);
    const bool returnedHome = index == home && m_lastSeenTab != home;
    m_lastSeenTab = index;
    if (returnedHome)
        showPopupsAgain(u"switched back to Home tab"_s);
}

void DashboardPage::showPopupsAgain(const QString& reason)
{
    qCDebug(lcDashboardPage).noquote() << u"POPUP TRIGGER: "_s + reason;
    QTimer::singleShot(0, this, [this, reason] { popupsAgain(reason); });
}

QCoro::Task<> DashboardPage::popupsAgain(QString reason)
{
    Q_UNUSED(reason)
    QPointer self(this);
    PopupManager::preload();
    co_await m_navProvider.getDashboardData();
    if (!self)
        co_return;
    co_await PopupManager::showAll(this);
    if (self)
        ++m_popupRunsEnded;
}

void DashboardPage::onProfilePressed()
{
    if (platform::Navigator* navigator = platform::Navigator::of(this))
        navigator->pushNamed(AppRoutes::profileRoute);
}

void DashboardPage::onNotificationPressed()
{
    if (platform::Navigator* navigator = platform::Navigator::of(this))
        navigator->pushNamed(AppRoutes::notification);
}

void DashboardPage::openDrawer()
{
    m_sideDrawer->open();
    // The tutorial stays above the drawer it points into.
    if (platform::CoachMarkOverlay* tutorial = m_tutorial->overlay())
        tutorial->raise();
}

void DashboardPage::closeDrawer()
{
    m_sideDrawer->close();
}

bool DashboardPage::isDrawerOpen() const
{
    return m_sideDrawer->isOpen();
}

void DashboardPage::handleBack()
{
    m_back->handleBack();
}
