#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>

#include "platform/ui/route_observer.h"
#include "platform/widgets/coach_mark_overlay.h"
#include "platform/ui/route.h"
#include "presentation/screens/dashboard/dashboard_tutorial.h"
#include "presentation/screens/dashboard/widgets/dashboard_drawer.h"

class DashboardBack;
class DashboardBottomNavigationBar;
class DashboardProvider;
class DesktopAppBar;
class VerificationFlowPage;
class QScrollArea;
class QShortcut;
class QStackedLayout;
class QVBoxLayout;

namespace platform {
class RefreshIndicator;
class SideDrawer;
}

// The signed-in shell behind "/dashboard": the app bar, the selected tab's page, the drawer and the
// bottom bar. After its first frame it loads all data and then shows the welcome video when due,
// the popups and, the first time, the tutorial. Its route never closes by a back request (the app
// frame's back keys): back returns to Home, and on Home asks whether to exit.
class DashboardPage final : public QWidget, public platform::RouteAware {
    Q_OBJECT
public:
    explicit DashboardPage(QWidget* parent = nullptr);
    ~DashboardPage() override;

    static inline const QString& menuKey = DashboardTutorial::menuKey;
    static inline const QString& teacherEvaKey = DashboardTutorial::teacherEvaKey;
    static inline const QString refreshFailedText = QStringLiteral("Could not refresh. Please try again.");
    // "Home", "Timetable", "VLE", "Inquiry" by tab number.
    static QString tabTitle(int index);

    // Reloads the eight data sets at once and ends when all have ended; failures are logged.
    QCoro::Task<> refreshAllData();
    // The start-up after the first frame: the data, the popups' preparation, the welcome video, the
    // popups and the tutorial, each after the previous; cut short when the page goes.
    QCoro::Task<> startupFlow();
    QCoro::Task<> isWatchWelcomeVideo();
    QCoro::Task<> showTutorialsCoachMark();
    void showPopupsAgain(const QString& reason);
    void onDashboardProviderChanged();
    void onProfilePressed();
    void onNotificationPressed();
    // The back request: closes the drawer, else goes to the browser while the VLE tab shows it,
    // else selects Home, else asks whether to exit.
    void handleBack();
    // The app bar's refresh: refreshAllData under the refresh indicator; a refresh that failed
    // keeps what is shown and says so once.
    QCoro::Task<> refreshFromAppBar();
    // F5 while the Home tab is shown and nothing stands over the dashboard: what Home shows
    // (HomePage::refreshAllData) under the same indicator, just below the top of Home.
    QCoro::Task<> refreshFromKey();

    void openDrawer();
    void closeDrawer();
    bool isDrawerOpen() const;

    DesktopAppBar* appBar() const { return m_appBar; }
    DashboardBottomNavigationBar* bottomBar() const { return m_bottomBar; }
    // The drawer while it is open (or closing), else nullptr.
    DashboardDrawer* drawer() const { return m_drawer; }
    // The selected tab's page.
    QWidget* body() const { return m_body; }
    // The tutorial while it runs.
    platform::CoachMarkOverlay* tutorial() const { return m_tutorial->overlay(); }
    // How many times the popups were shown (or found nothing to show) and that has ended.
    int popupRunsEnded() const { return m_popupRunsEnded; }
    // The one refresh indicator of the tabs' area, for the app bar's button and F5 alike.
    platform::RefreshIndicator* refreshIndicator() const { return m_refreshIndicator; }

    // RouteAware: coming back to the dashboard gives it the keyboard again.
    void didPopNext() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Body { None, Home, Timetable, Inquiry, VerificationFlow, FaceVerification };

    void buildUi();
    void refresh();
    Body bodyFor(int index) const;
    void showBody(Body body);
    void afterFirstFrame();
    void registerRoute();
    QCoro::Task<> popupsAgain(QString reason);
    // Runs `loads` under the refresh indicator, `top` pixels below the top of the tabs' area.
    QCoro::Task<> runRefresh(int top, std::function<QCoro::Task<>()> loads);
    // The failed loads so far of the providers refreshAllData asks.
    int failedLoadsOfRefresh() const;
    // The home data load of the start-up and the refresh (HomeProvider::fetchDashboardData).
    QCoro::Task<> loadHomeData();

    DashboardProvider& m_navProvider;
    int m_lastSeenTab = 0;
    bool m_firstFrameDone = false;
    QPointer<platform::Route> m_route;

    QStackedLayout* m_stack = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_content = nullptr;
    QWidget* m_vleHolder = nullptr;
    DesktopAppBar* m_appBar = nullptr;
    DashboardBottomNavigationBar* m_bottomBar = nullptr;
    QPointer<QWidget> m_body;
    Body m_bodyKind = Body::None;

    platform::RefreshIndicator* m_refreshIndicator = nullptr;
    QShortcut* m_refreshKey = nullptr;
    platform::SideDrawer* m_sideDrawer = nullptr;
    QPointer<DashboardDrawer> m_drawer;

    DashboardTutorial* m_tutorial = nullptr;
    DashboardBack* m_back = nullptr;
    int m_popupRunsEnded = 0;
};
