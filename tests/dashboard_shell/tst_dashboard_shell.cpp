/*
 * Drives a complete dashboard window against a scripted local backend and checks start-up order,
 * tabs, back keys, tutorial, drawer, bars and refresh. For each data row init restores the default
 * answers, signs the student in and makes fresh providers; the test opens the page, acts through
 * simulated input or the provider, and compares widgets, recorded requests and captured log lines.
 * The providers live in a process-wide registry, so cleanup waits for their loads before the next
 * row replaces them. An answer that a test scripts has to be in place before the action that
 * requests it.
 */
#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include "app/constants/app_colors.h"
#include "app/providers/attendance_provider.h"
#include "app/providers/courses_model_provider.h"
#include "app/providers/dashboard_provider.h"
#include "app/providers/home_provider.h"
#include "app/providers/notification_provider.h"
#include "app/providers/timetable_main_provider.h"
#include "app/providers/update_provider.h"
#include "build_settings.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/snack_bar.h"
#include "platform/ui/focus_traversal.h"
#include "platform/widgets/coach_mark_overlay.h"
#include "platform/widgets/network_image.h"
#include "platform/widgets/refresh_indicator.h"
#include "platform/widgets/side_drawer.h"
#include "platform/widgets/svg_picture.h"
#include "presentation/screens/dashboard/pages/home/home_page.h"
#include "presentation/screens/dashboard/pages/requests/request_forms_page.h"
#include "presentation/screens/dashboard/pages/vle/verification_flow_page.h"
#include "presentation/screens/dashboard/pages/welcome_video/intro_video_dialog.h"
#include "presentation/screens/dashboard/widgets/dashboard_bottom_navigation_bar.h"
#include "presentation/screens/dashboard/widgets/dashboard_drawer.h"
#include "presentation/screens/dashboard/widgets/desktop_app_bar.h"
#include "presentation/widgets/custom_back_pop.h"
#include "back_input.h"
#include "log_capture.h"
#include "shell_support.h"

using namespace Qt::StringLiterals;

namespace {

// The default size of openAndSettle. Its width of 1280 falls in the 1024 to 1439 band of the
// drawer's size table, so the drawer is 300 wide in tests that pass no size.
constexpr QSize kWindow(1280, 720);
// The entry preloads() gives for one preparation, so that an expected sequence can be written as a
// plain list: two preparations compare equal to a list with this text twice.
const QString kPreload = u"PopupManager::preload"_s;

// Each preparation of the popups, in order, as the popups' log tells them.
QStringList preloads()
{
    QStringList seen;
    // Counts the matching lines captured since the last LogCapture::clear(). The message has to
    // pass the logging filter set in initTestCase; without that rule a missing line would say
    // nothing about the popups.
    for (qsizetype i = LogCapture::linesContaining({ u"POPUP: preparing the popups"_s }).size(); i > 0; --i)
        seen << kPreload;
    return seen;
}

// Asking for the provider is enough to create it when the registry has none yet, which some tests
// use on purpose. Fetch it anew in each test, since init clears the registry.
DashboardProvider& dashboardProvider()
{
    return AppProvider::registry().of<DashboardProvider>();
}

platform::PreferenceStore& prefs()
{
    return platform::PreferenceStore::instance();
}

// The (route, what_data) of every request the dashboard's start-up sends.
const QList<QPair<QString, QString>> kStartupRequests {
    { u"std_dashboard_api.php"_s, u"std_dash_board_api"_s },
    { u"vle_apis.php"_s, u"userinfo"_s },
    { u"vle_apis.php"_s, u"notification"_s },
    { u"vle_apis.php"_s, u"noticeboards_career_get"_s },
    { u"vle_apis.php"_s, u"std_subject_attendance_api"_s },
    { u"vle_apis.php"_s, u"std_subjects_api"_s },
};

// A card of a tab's page that selects another tab from its own click, as the home page's cards do.
// It notes whether it was deleted before its click had been handled.
class TabCard final : public QPushButton {
public:
    // Static because the card may be gone when the test reads the result. Once set it stays set,
    // so a test has to reset it before it clicks.
    static inline bool deletedDuringItsClick = false;

    explicit TabCard(QWidget* parent)
        : QPushButton(u"Weekly"_s, parent)
    {
        // Selecting another tab makes the page replace the very widget tree this card sits in,
        // while the card's own handler is still running. The last assignment writes to a member
        // and therefore needs the card to be alive after setIndex() returns.
        connect(this, &QPushButton::clicked, this, [this] {
            m_inClick = true;
            dashboardProvider().setIndex(DashboardTab::Timetable);
            m_inClick = false;
        });
    }
    // The flag is still up here only if setIndex() deleted the old page directly instead of
    // leaving that to a later turn of the event loop.
    ~TabCard() override
    {
        if (m_inClick)
            deletedDuringItsClick = true;
    }

private:
    bool m_inClick = false;
};

// A null widget gives an empty name, so a comparison with an expected class fails with a readable
// message instead of a crash.
QString className(const QWidget* widget)
{
    return widget ? QString::fromLatin1(widget->metaObject()->className()) : QString();
}

}

// Qt Test runs init and cleanup around every data row, so a row gets its own window and providers,
// while the stub backend in m_shell serves the whole run. A function whose name ends in _data
// supplies the rows of the test it is named after.
class TstDashboardShell final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void startupOrder_data();
    void startupOrder();
    void startupRequestsReachTheBackendOnce_data();
    void startupRequestsReachTheBackendOnce();
    void failingLoadsStillReachTheTutorial();
    void closingDuringTheLoadsSkipsTheRest();
    void tabTransitions_data();
    void tabTransitions();
    void tabBodiesAndTitles_data();
    void tabBodiesAndTitles();
    void tabChangeFromTheBodysOwnClick_data();
    void tabChangeFromTheBodysOwnClick();
    void vleBody_data();
    void vleBody();
    void backKey_data();
    void backKey();
    void backKeyClosesTheDrawerFirst();
    void tutorialSkip_data();
    void tutorialSkip();
    void tutorialNextThroughBothMarks_data();
    void tutorialNextThroughBothMarks();
    void tutorialTargetMissing();
    void tutorialNotShownAgain();
    void tutorialBackPutsItAwayForNow_data();
    void tutorialBackPutsItAwayForNow();
    void tutorialEndsOnAPageWithAWayBack_data();
    void tutorialEndsOnAPageWithAWayBack();
    void drawerEntries_data();
    void drawerEntries();
    void drawerSizeConfig_data();
    void drawerSizeConfig();
    void drawerHeaderFallsBackToTheProfile();
    void appBarBadgeAndActions();
    void appBarShowsTheDrawersPicture();
    void unloadablePicturesShowPlaceholders();
    void barsFollowTheWindow_data();
    void barsFollowTheWindow();
    void bottomBarMarksTheSelectedTab_data();
    void bottomBarMarksTheSelectedTab();
    void refreshShowsTheIndicatorUntilItEnds();
    void failedRefreshKeepsWhatWasShown_data();
    void failedRefreshKeepsWhatWasShown();

private:
    // Opens the dashboard and waits until its start-up has shown the popups.
    DashboardPage* openAndSettle(QSize size = kWindow);
    // Opens the dashboard of a student who has not seen the tutorial, and waits for its first mark.
    platform::CoachMarkOverlay* openWithTutorial();
    void waitForIdle();
    // The class of the screen on top of the root navigator.
    QString currentScreen() const
    {
        // The navigator exists only while a window is open, so call this after openDashboard().
        // When no route or no widget is on top the name is empty and the comparison fails.
        platform::Route* top = m_shell.nav->currentRoute();
        return top && top->widget() ? QString::fromLatin1(top->widget()->metaObject()->className()) : QString();
    }
    int requestsTo(const QString& route, const QString& whatData) const
    {
        // Counts since the last clearRequests(). The cast is there because QCOMPARE wants both
        // sides of one type and the tests compare with int literals.
        return int(m_shell.stub.requestsTo(route, whatData).size());
    }

    // Shared by all tests: the stub and withPopup are set once for the run, while window and nav
    // are made by openDashboard() and dropped by closeWindow().
    shell::ShellFixture m_shell;
};

void TstDashboardShell::initTestCase()
{
    // Many tests read the top screen or the navigator's depth directly after a click, without
    // waiting. That relies on routes changing without an animation.
    platform::Navigator::setAnimationsEnabled(false);
    AppFonts::load(AppAssets::root());
    // The popups' preparations are read from their log.
    QLoggingCategory::setFilterRules(u"velmora.popup.debug=true"_s);
    LogCapture::install();
    // The dashboard's popups are among what is tested here.
    m_shell.withPopup = true;
    // This has to come before the first init(), which makes the providers: their clients take the
    // backend's address when they are created.
    m_shell.startBackend();
}

// The order matters: the answers and the stored preferences are put in place first and the new
// providers come last, so nothing they read when created is left over from the previous row.
void TstDashboardShell::init()
{
    m_shell.scriptDefaults();
    m_shell.stub.clearRequests();
    LogCapture::clear();
    // Environment variables outlast a test, so the ones set by the start-up and VLE tests are
    // taken away here and not left to the test that set them, which may have stopped early.
    qunsetenv("VELMORA_DIRECT_FACE_STUDENT_CODE");
    qunsetenv("VELMORA_WELCOME_VIDEO_URL");
    prefs().remove(QStringList { PreferenceKeys::isWatched, PreferenceKeys::studentCode, PreferenceKeys::studentId });
    // The tutorial counts as seen by default, since its overlay would take the clicks of tests
    // about other things. Tests of the tutorial store false before they open the page.
    prefs().setBool(PreferenceKeys::isTutorialShown, true);
    shell::ShellFixture::signIn();
    shell::ShellFixture::freshProviders();
}

// Runs after a failed row too, and also when the row never opened a window; closeWindow() copes
// with a null navigator.
void TstDashboardShell::cleanup()
{
    waitForIdle();
    m_shell.closeWindow();
    // The first wait covers loads begun while the page was open, this one covers anything still
    // running once the page has gone.
    waitForIdle();
}

// Waits until none of the five watched providers is loading. A timeout is recorded as a failure
// but returns from this function only, so the caller carries on with its next line.
void TstDashboardShell::waitForIdle()
{
    // Nothing may be loading when the providers go (the next test makes new ones).
    platform::ProviderRegistry& registry = platform::ProviderRegistry::global();
    // find() gives null for a provider that has not been created, and such a provider counts as
    // idle. Using of() here would create it and so start the very loads this function waits for.
    const auto idle = [&registry] {
        const auto* d = registry.find<DashboardProvider>();
        const auto* h = registry.find<HomeProvider>();
        const auto* u = registry.find<UpdateProvider>();
        const auto* a = registry.find<AttendanceProvider>();
        const auto* c = registry.find<CoursesModelProvider>();
        return !(d && d->isLoading()) && !(h && h->isLoading()) && !(u && u->isLoading()) && !(a && a->isLoading())
            && !(c && c->isLoading());
    };
    QTRY_VERIFY_WITH_TIMEOUT(idle(), 10000);
    // A provider can stop reporting a load just before the code waiting for it resumes. The short
    // wait runs the event loop so that these continuations are done as well.
    QTest::qWait(30);
}

// Brings the page to the state most tests start from: exposed, its popup closed, its first popup
// run ended and no load running. It returns nullptr on failure, since QVERIFY cannot leave a
// function that returns a value, so callers have to check the result. It needs a dashboard record
// with a popup; without one it gives up after the timeout.
DashboardPage* TstDashboardShell::openAndSettle(QSize size)
{
    DashboardPage* page = m_shell.openDashboard(size);
    if (!page)
        return nullptr;
    if (!QTest::qWaitForWindowExposed(m_shell.window.get()))
        return nullptr;
    // The record's popup, closed as a student would.
    if (!m_shell.closePopup() || !QTest::qWaitFor([page] { return page->popupRunsEnded() == 1; }, 10000))
        return nullptr;
    waitForIdle();
    return page;
}

// The overlay belongs to the page and goes when the tutorial ends. After that the returned pointer
// must not be used; the tests ask page->tutorial() instead.
platform::CoachMarkOverlay* TstDashboardShell::openWithTutorial()
{
    // init() stored true, and the page has to find false when it gets to the tutorial, so this
    // comes before opening.
    prefs().setBool(PreferenceKeys::isTutorialShown, false);
    DashboardPage* page = openAndSettle();
    if (!page || !QTest::qWaitFor([page] { return page->tutorial() != nullptr; }, 5000))
        return nullptr;
    return page->tutorial();
}

// ---------------------------------------------------------------------------------------------
// Start-up

void TstDashboardShell::startupOrder_data()
{
    QTest::addColumn<bool>("asked"); // the login record's welcome_video
    QTest::addColumn<bool>("watchedBefore"); // "is_watched" stored
    QTest::addColumn<bool>("welcomeShown");
    // The video is due only when the login asks for it and it has not been watched yet: true with
    // false gives true, the other two rows give false.
    QTest::newRow("no welcome video") << false << false << false;
    QTest::newRow("welcome video due") << true << false << true;
    QTest::newRow("watched before") << true << true << false;
}

// Checks that the stages of the start-up follow one another: loads, welcome video if due, popup,
// tutorial. At each stage the test holds the current step open and looks that the next one has not
// begun.
void TstDashboardShell::startupOrder()
{
    QFETCH(bool, asked);
    QFETCH(bool, watchedBefore);
    QFETCH(bool, welcomeShown);
    QJsonObject record = shell::loginRecord();
    record.insert(u"welcome_video"_s, asked);
    // Replaces the login that init() stored. It has to happen before the page opens, because the
    // page decides about the video from the stored value.
    shell::ShellFixture::signIn(record);
    if (watchedBefore)
        prefs().setBool(PreferenceKeys::isWatched, true);
    // The address carries the identifier that the player is expected to extract further down:
    // "watch?v=welcome0001" has to give "welcome0001".
    qputenv("VELMORA_WELCOME_VIDEO_URL", "https://www.youtube.com/watch?v=welcome0001");
    prefs().setBool(PreferenceKeys::isTutorialShown, false);
    // The notices answer late: nothing after the loads may start before they have all ended.
    // Late by far more than the look below takes, also on a loaded machine.
    StubAnswer late = StubAnswer::json(QJsonObject { { u"noticeboard"_s, QJsonArray {} } });
    late.delayMs = 2000;
    m_shell.stub.script(u"vle_apis.php"_s, u"noticeboards_career_get"_s, late);

    DashboardPage* page = m_shell.openDashboard(kWindow);
    QVERIFY(page);
    // The late request must have reached the backend first. Otherwise the empty list below could
    // merely mean that the start-up had not got that far.
    QTRY_COMPARE(requestsTo(u"vle_apis.php"_s, u"noticeboards_career_get"_s), 1);
    QTest::qWait(150);
    QVERIFY2(preloads().isEmpty(), qPrintable(preloads().join(u", "_s)));
    QVERIFY(!page->tutorial());

    if (welcomeShown) {
        // The welcome video waits for its close button; the popups and the tutorial wait for it.
        QTRY_VERIFY(page->window()->findChild<IntroVideoDialog*>());
        auto* video = page->window()->findChild<IntroVideoDialog*>();
        QCOMPARE(video->videoUrl(), u"https://www.youtube.com/watch?v=welcome0001"_s);
        QVERIFY(video->hidePlayerControls());
        QVERIFY(video->showsCloseButton());
        QTRY_VERIFY(video->isReady());
        QCOMPARE(video->controller()->videoId(), u"welcome0001"_s);
        QTest::keyClick(video, Qt::Key_Escape); // the barrier does not close it
        QTest::qWait(50);
        // One entry stands for the preparation that follows the loads. A second is logged when the
        // popup is shown, so a list of two here would mean that the popup did not wait for the
        // video.
        QCOMPARE(preloads(), (QStringList { kPreload }));
        QVERIFY(!m_shell.popupDialog());
        QVERIFY(!page->tutorial());
        QTest::mouseClick(video->findChild<QAbstractButton*>(u"introVideoClose"_s), Qt::LeftButton);
        // Closing the video has two effects: the stored flag keeps it from coming again on this
        // computer, and one "video_disable" request tells the backend.
        QTRY_VERIFY(prefs().getBool(PreferenceKeys::isWatched).value_or(false));
        QTRY_COMPARE(requestsTo(u"video_disable"_s, QString()), 1);
    }
    // Then the popup; the tutorial waits for it to close.
    QTRY_VERIFY(m_shell.popupDialog());
    QCOMPARE(m_shell.popupDialog()->popup().title(), u"Welcome back"_s);
    QTest::qWait(50);
    QVERIFY(!page->tutorial());
    QVERIFY(m_shell.closePopup());
    QTRY_VERIFY(page->tutorial());
    // The popups are prepared after the loads and again as they are shown.
    QCOMPARE(preloads(), (QStringList { kPreload, kPreload }));
    QCOMPARE(page->popupRunsEnded(), 1);
    QVERIFY(!page->window()->findChild<IntroVideoDialog*>());
    // Without a video nothing may be reported to the backend, otherwise a student could lose a
    // welcome video that was never shown.
    if (!welcomeShown)
        QCOMPARE(requestsTo(u"video_disable"_s, QString()), 0);
}

void TstDashboardShell::startupRequestsReachTheBackendOnce_data()
{
    QTest::addColumn<bool>("providersExistBefore");
    QTest::newRow("providers created by the dashboard") << false;
    QTest::newRow("providers created earlier") << true;
}

// Guards against double loading. A provider may begin a load when it is created and be told to
// load by the page as well, and the backend must still see one request of each kind.
void TstDashboardShell::startupRequestsReachTheBackendOnce()
{
    QFETCH(bool, providersExistBefore);
    if (providersExistBefore) {
        // Created (and done with their own first loads) before the dashboard opens.
        dashboardProvider();
        // Asking the registry for these providers creates them, which starts their first loads.
        // Those requests are cleared after the wait, so the counts below belong to the page alone.
        AppProvider::registry().of<UpdateProvider>();
        AppProvider::registry().of<AttendanceProvider>();
        AppProvider::registry().of<CoursesModelProvider>();
        waitForIdle();
        m_shell.stub.clearRequests();
    }
    QVERIFY(openAndSettle());
    for (const auto& [route, whatData] : kStartupRequests)
        QVERIFY2(requestsTo(route, whatData) == 1,
            qPrintable(whatData + u": "_s + QString::number(requestsTo(route, whatData))));
    // And the home page's device check.
    QTRY_COMPARE(requestsTo(u"userdata"_s, QString()), 1);
    // The total catches requests that the list does not name: six start-up requests and the device
    // check make seven, and an eighth of any kind fails here.
    QCOMPARE(m_shell.stub.requests().size(), kStartupRequests.size() + 1);
    // The default answer has five notifications of which numbers 3 and 4 are marked read, so 0, 1
    // and 2 remain: three unread.
    QCOMPARE(AppProvider::registry().of<NotificationProvider>().unreadCount(), 3);
}

// A start-up in which all listed requests break off must still run through its stages, or a
// student without a connection would never get a usable page.
void TstDashboardShell::failingLoadsStillReachTheTutorial()
{
    prefs().setBool(PreferenceKeys::isTutorialShown, false);
    for (const auto& [route, whatData] : kStartupRequests)
        m_shell.stub.script(route, whatData, StubAnswer::dropped());
    // Opened directly, because openAndSettle() waits for a popup, and none can come when the
    // record with the popups was not received.
    DashboardPage* page = m_shell.openDashboard(kWindow);
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(page->tutorial(), 10000);
    // No record, no popups: the run found nothing to show.
    QCOMPARE(preloads(), (QStringList { kPreload, kPreload }));
    // A run that finds no popup is counted as ended too. The tutorial comes after that, so it does
    // not hang on a popup that never appears.
    QCOMPARE(page->popupRunsEnded(), 1);
    QVERIFY(!m_shell.popupDialog());
}

// The page is destroyed while its start-up waits for an answer. What would follow the loads must
// then be dropped, since it would work on a page that no longer exists.
void TstDashboardShell::closingDuringTheLoadsSkipsTheRest()
{
    prefs().setBool(PreferenceKeys::isTutorialShown, false);
    StubAnswer late = StubAnswer::json(QJsonObject { { u"noticeboard"_s, QJsonArray {} } });
    late.delayMs = 300;
    m_shell.stub.script(u"vle_apis.php"_s, u"noticeboards_career_get"_s, late);
    QVERIFY(m_shell.openDashboard(kWindow));
    // Closing is useful only while the load is under way: the request has arrived and its answer
    // is still held back for 300 ms.
    QTRY_COMPARE(requestsTo(u"vle_apis.php"_s, u"noticeboards_career_get"_s), 1);
    m_shell.closeWindow();
    waitForIdle();
    QTest::qWait(100);
    QVERIFY(preloads().isEmpty());
    // The flag is still false, so the next start shows the tutorial. Had the start-up gone on
    // without its page, a missing target could have marked it as seen.
    QVERIFY(!prefs().getBool(PreferenceKeys::isTutorialShown).value_or(false));
}

// ---------------------------------------------------------------------------------------------
// Tabs

void TstDashboardShell::tabTransitions_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("popupsAgain");
    // Popups come again when Home is reached from a different tab. Selecting Home while it is
    // already selected is no return and brings none.
    QTest::newRow("Timetable to Home") << 1 << 0 << true;
    QTest::newRow("VLE to Home") << 2 << 0 << true;
    QTest::newRow("Inquiry to Home") << 3 << 0 << true;
    QTest::newRow("Timetable to VLE") << 1 << 2 << false;
    QTest::newRow("Home to Timetable") << 0 << 1 << false;
    QTest::newRow("Home to Home") << 0 << 0 << false;
}

// Makes one tab change to reach the starting tab, clears everything recorded, makes the second
// change and looks at what that one alone caused.
void TstDashboardShell::tabTransitions()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, popupsAgain);
    DashboardPage* page = openAndSettle();
    QVERIFY(page);
    dashboardProvider().setIndex(from);
    waitForIdle();
    // waitForIdle() does not watch the timetable's provider, so its load is awaited separately. A
    // request that came after the clearing below would be counted for the second change.
    if (from == 1) // the Timetable tab asks for today's classes once it is on screen
        QTRY_VERIFY(requestsTo(u"vle_apis.php"_s, u"std_timetable_api"_s) == 1
            && !AppProvider::registry().of<TimetableMainProvider>().isLoading());
    // Cleared once all is quiet, so that the preparations and requests of the start-up and of the
    // first change do not count.
    LogCapture::clear();
    m_shell.stub.clearRequests();

    dashboardProvider().setIndex(to);
    if (popupsAgain) {
        // Prepared, the record loaded again, then shown.
        QTRY_VERIFY(m_shell.popupDialog());
        QCOMPARE(preloads(), (QStringList { kPreload, kPreload }));
        QCOMPARE(requestsTo(u"std_dashboard_api.php"_s, u"std_dash_board_api"_s), 1);
        QVERIFY(m_shell.closePopup());
        // The start-up's run was the first, so the return to Home makes it two.
        QTRY_COMPARE(page->popupRunsEnded(), 2);
    } else {
        // There is no event to wait for when nothing should happen, so the test gives a wrong
        // popup or request some time to show up.
        QTest::qWait(100);
        QVERIFY(preloads().isEmpty());
        QVERIFY(!m_shell.popupDialog());
        QCOMPARE(page->popupRunsEnded(), 1);
        // Only the VLE tab's device check and the Timetable tab's week ask the backend for anything.
        QStringList asked;
        for (const RecordedRequest& request : m_shell.stub.requests())
            asked << request.whatData();
        const QStringList expected = to == 2 ? QStringList { u"getuserdata"_s }
            : to == 1                        ? QStringList { u"std_timetable_api"_s }
                                             : QStringList();
        // Compares the whole list, so a repeated or additional request fails as well: from
        // Timetable to VLE exactly one "getuserdata" is allowed.
        QCOMPARE(asked, expected);
    }
}

void TstDashboardShell::tabBodiesAndTitles_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("appBar");
    QTest::newRow("Home") << 0 << u"Home"_s << u"HomePage"_s << true;
    QTest::newRow("Timetable") << 1 << u"Timetable"_s << u"TimetablePage"_s << true;
    QTest::newRow("VLE") << 2 << u"VLE"_s << u"VerificationFlowPage"_s << false;
    QTest::newRow("Inquiry") << 3 << u"Inquiry"_s << u"RequestFormsPage"_s << true;
    // A number outside the four tabs shows the home page with an empty title and leaves all items
    // of the bottom bar unselected.
    QTest::newRow("any other number") << 7 << QString() << u"HomePage"_s << true;
}

void TstDashboardShell::tabBodiesAndTitles()
{
    QFETCH(int, tab);
    QFETCH(QString, title);
    QFETCH(QString, body);
    QFETCH(bool, appBar);
    DashboardPage* page = openAndSettle();
    QVERIFY(page);
    // A QPointer turns null when its widget is deleted, so the old page's end can be observed
    // without touching freed memory.
    QPointer<QWidget> home = page->body();
    // A tap on the bottom bar's item, or any other control, selects the tab through the provider.
    if (tab < 4)
        QTest::mouseClick(page->bottomBar()->items().at(tab), Qt::LeftButton);
    else
        dashboardProvider().setIndex(tab);
    QCOMPARE(dashboardProvider().selectedIndex(), tab);
    QCOMPARE(DashboardPage::tabTitle(tab), title);
    QCOMPARE(page->appBar()->title(), title);
    QCOMPARE(QString::fromLatin1(page->body()->metaObject()->className()), body);
    QCOMPARE(page->appBar()->isVisible(), appBar);
    QVERIFY(page->body()->isVisible());
    // For tab 7 the comparison i == tab never holds, so the loop then requires that no item is
    // selected.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(page->bottomBar()->items().at(i)->isSelected(), i == tab);
    // A page is built anew when its tab is selected, and kept while it stays selected.
    if (tab != 0 && tab < 4)
        QTRY_VERIFY(!home);
    // A notification without a new index must leave the same widget in place. Rebuilding it would
    // lose what the student has scrolled to or typed on the page.
    QPointer<QWidget> current = page->body();
    dashboardProvider().notifyListeners();
    QCOMPARE(page->body(), current.data());
}

void TstDashboardShell::tabChangeFromTheBodysOwnClick_data()
{
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("a click") << false;
    QTest::newRow("Space on the focused card") << true;
}

// The page is changed from inside a handler of one of its own children. The new page has to appear
// at once, while the old one may go only after the handler has returned.
void TstDashboardShell::tabChangeFromTheBodysOwnClick()
{
    QFETCH(bool, byKeyboard);
    DashboardPage* page = openAndSettle();
    QVERIFY(page);
    QPointer<QWidget> home = page->body();
    TabCard::deletedDuringItsClick = false;
    // As a child of the old page the card is deleted together with it, so the card's destructor
    // tells when the page was destroyed.
    auto* card = new TabCard(home);
    card->show();
    if (byKeyboard) {
        // A key click goes to the given widget, and a button reports its click on the release of
        // Space, so the keyboard takes its own way into the same handler.
        card->setFocus();
        QTest::keyClick(card, Qt::Key_Space);
    } else {
        QTest::mouseClick(card, Qt::LeftButton);
    }
    // Compared without waiting: the provider's listeners have replaced the body by the time the
    // click returns.
    QCOMPARE(dashboardProvider().selectedIndex(), 1);
    QCOMPARE(className(page->body()), u"TimetablePage"_s);
    QVERIFY(page->body()->isVisible());
    QVERIFY(!TabCard::deletedDuringItsClick);
    // The old page goes once the click is over.
    QTRY_VERIFY(!home);
}

void TstDashboardShell::vleBody_data()
{
    QTest::addColumn<QString>("directCode"); // the build's setting
    QTest::addColumn<QString>("firstRoute"); // of the tab's own navigator
    QTest::addColumn<QString>("firstPage");
    QTest::newRow("setting empty") << QString() << u"device-check"_s << u"DeviceStatusHandlerPage"_s;
    QTest::newRow("another student's code") << u"KVR-3175-6283"_s << u"device-check"_s << u"DeviceStatusHandlerPage"_s;
    // Face verification within a flow of its own, whose navigator knows the browser's route.
    QTest::newRow("this student's code") << u"KVR-2024-2526"_s << u"face-verification"_s << u"FaceVerificationPage"_s;
}

// Checks which page the VLE tab starts with. The face page comes first only if the build's setting
// names this very student; an empty setting or another code begins with the device check.
void TstDashboardShell::vleBody()
{
    QFETCH(QString, directCode);
    QFETCH(QString, firstRoute);
    QFETCH(QString, firstPage);
    if (!directCode.isEmpty())
        qputenv("VELMORA_DIRECT_FACE_STUDENT_CODE", directCode.toUtf8());
    // The student's identifier the dashboard holds: the stored "student_code" first.
    prefs().setString(PreferenceKeys::studentCode, u"KVR-2024-2526"_s);
    DashboardPage* page = openAndSettle();
    QVERIFY(page);
    dashboardProvider().setIndex(2);
    // The cast gives null when the body is of another class, so the check after it also proves
    // that the VLE tab was built.
    auto* flow = qobject_cast<VerificationFlowPage*>(page->body());
    QVERIFY(flow);
    // The flow has a navigator of its own, separate from the root one. A depth of 1 shows that the
    // first page was its starting route and was not pushed over the device check.
    QCOMPARE(flow->navigator()->depth(), 1);
    QCOMPARE(flow->navigator()->currentRouteName(), firstRoute);
    QCOMPARE(className(flow->navigator()->currentRoute()->widget()), firstPage);
    QVERIFY(!page->appBar()->isVisible());
    QVERIFY(page->bottomBar()->isVisible());
}

// ---------------------------------------------------------------------------------------------
// Back key

void TstDashboardShell::backKey_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("exitDialog");
    // Three ways of going back on two tabs give six rows; the two rows after the loop cover the
    // remaining tabs with Escape only.
    for (const QString& how : { u"Escape"_s, u"Alt+Left"_s, u"mouse back button"_s }) {
        QTest::addRow("Timetable, %s", qPrintable(how)) << 1 << how << false;
        QTest::addRow("Home, %s", qPrintable(how)) << 0 << how << true;
    }
    QTest::addRow("VLE, Escape") << 2 << u"Escape"_s << false;
    QTest::addRow("Inquiry, Escape") << 3 << u"Escape"_s << false;
}

// Going back from another tab selects Home, and going back on Home asks whether to leave. In
// neither case may the dashboard route itself be popped, since it is the only one.
void TstDashboardShell::backKey()
{
    QFETCH(int, tab);
    QFETCH(QString, how);
    QFETCH(bool, exitDialog);
    DashboardPage* page = openAndSettle();
    QVERIFY(page);
    dashboardProvider().setIndex(tab);
    waitForIdle();
    LogCapture::clear();
    // The back request reaches the page from whatever inside it has the focus.
    QWidget* inside = page->body();
    if (how == u"Escape"_s)
        QTest::keyClick(inside, Qt::Key_Escape);
    else if (how == u"Alt+Left"_s)
        QTest::keyClick(inside, Qt::Key_Left, Qt::AltModifier);
    else
        QTest::mouseClick(inside, Qt::BackButton);

    // Holds for both kinds of rows: another tab gives way to Home, and on Home the selection stays
    // as it is while the exit question opens.
    QTRY_COMPARE(dashboardProvider().selectedIndex(), 0);
    // The dashboard route itself never closes.
    QTRY_COMPARE(m_shell.nav->depth(), exitDialog ? 2 : 1);
    if (exitDialog) {
        QCOMPARE(m_shell.nav->currentRouteName(), u"exitAppDialog"_s);
        // Escape on the question dismisses it and nothing more: the depth goes from 2 back to 1,
        // with the dashboard underneath untouched.
        QTest::keyClick(m_shell.nav->currentRoute()->widget(), Qt::Key_Escape);
        QTRY_COMPARE(m_shell.nav->depth(), 1);
    } else {
        // Back on Home counts as a return to Home: the popup comes again.
        QVERIFY(m_shell.closePopup());
        QCOMPARE(preloads(), (QStringList { kPreload, kPreload }));
        // The first run belongs to the opening and the second to the return to Home. The log was
        // cleared in between, so the two preparations above belong to the second run.
        QTRY_COMPARE(page->popupRunsEnded(), 2);
    }
}

// An open drawer takes the back request before the tabs do. The test starts on Timetable so that a
// request passed on to the page would show as a change to Home.
void TstDashboardShell::backKeyClosesTheDrawerFirst()
{
    DashboardPage* page = openAndSettle();
    QVERIFY(page);
    dashboardProvider().setIndex(1);
    QTest::mouseClick(page->appBar()->menuButton(), Qt::LeftButton);
    QVERIFY(page->isDrawerOpen());
    QVERIFY(page->drawer());
    // The key goes to an entry inside the drawer, where the focus of a keyboard user would be, and
    // has to find its way up from there.
    QTest::keyClick(page->drawer()->entries().first(), Qt::Key_Escape);
    QTRY_VERIFY(!page->isDrawerOpen());
    QTRY_VERIFY(!page->drawer()); // disposed once closed
    QCOMPARE(dashboardProvider().selectedIndex(), 1);
    // A click on the scrim closes it too.
    page->openDrawer();
    auto* scrim = page->findChild<platform::SideDrawer*>();
    // The overlay covers the page and its panel takes 300 of the 1280 pixels in width, so a point
    // 20 pixels from the right edge lies on the scrim.
    QTest::mouseClick(scrim, Qt::LeftButton, {}, QPoint(scrim->width() - 20, scrim->height() / 2));
    QVERIFY(!page->isDrawerOpen());
    QCOMPARE(m_shell.nav->depth(), 1);
}

// ---------------------------------------------------------------------------------------------
// Tutorial

void TstDashboardShell::tutorialSkip_data()
{
    QTest::addColumn<int>("step"); // 0: on the menu mark, 1: on the evaluation mark
    QTest::newRow("first mark") << 0;
    QTest::newRow("second mark") << 1;
}

// Skip ends the tutorial for good from either mark. Unlike Next on the second mark, it opens no
// screen and leaves the drawer as it is.
void TstDashboardShell::tutorialSkip()
{
    QFETCH(int, step);
    platform::CoachMarkOverlay* tutorial = openWithTutorial();
    QVERIFY(tutorial);
    DashboardPage* page = m_shell.dashboard();
    QCOMPARE(tutorial->currentName(), DashboardPage::menuKey);
    // The button's rectangle is mapped to the page's coordinates for the comparison. Comparing the
    // centres leaves the hole free to be larger than the button.
    QCOMPARE(tutorial->holeRect().center(),
        QRect(page->appBar()->menuButton()->mapTo(page, QPoint(0, 0)), page->appBar()->menuButton()->size()).center());
    auto* text = tutorial->findChild<QLabel*>(u"coachMarkDesc"_s);
    QVERIFY(text && text->isVisible());
    QCOMPARE(text->text(), u"Explore new features! Click Next to see more."_s);
    if (step == 1) {
        QTest::mouseClick(tutorial->nextButton(), Qt::LeftButton);
        QTRY_COMPARE(tutorial->currentName(), DashboardPage::teacherEvaKey);
    }
    QTest::mouseClick(tutorial->skipButton(), Qt::LeftButton);
    QTRY_VERIFY(!page->tutorial());
    QVERIFY(prefs().getBool(PreferenceKeys::isTutorialShown).value_or(false));
    QCOMPARE(m_shell.nav->depth(), 1);
    // Going on to the second mark opened the drawer, because its target is an entry there.
    // Skipping does not close it again, so it is open in that row alone.
    QCOMPARE(page->isDrawerOpen(), step == 1);
}

void TstDashboardShell::tutorialNextThroughBothMarks_data()
{
    QTest::addColumn<bool>("onTargets"); // a click on each highlighted target instead of Next
    QTest::newRow("Next") << false;
    QTest::newRow("clicks on the targets") << true;
}

// Next and a click on the highlighted target lead along the same path to the evaluation forms.
// They differ after the first mark, in whether the tutorial already counts as seen.
void TstDashboardShell::tutorialNextThroughBothMarks()
{
    QFETCH(bool, onTargets);
    platform::CoachMarkOverlay* tutorial = openWithTutorial();
    QVERIFY(tutorial);
    DashboardPage* page = m_shell.dashboard();
    // The hole is read at the time of the click, not when the lambda is made, so the same lambda
    // hits the menu button first and the drawer entry later.
    const auto clickHole = [&] { QTest::mouseClick(tutorial, Qt::LeftButton, {}, tutorial->holeRect().center()); };

    onTargets ? clickHole() : QTest::mouseClick(tutorial->nextButton(), Qt::LeftButton);
    // The drawer has to be open before the second mark can be placed, since the entry it points at
    // exists only there.
    QVERIFY(page->isDrawerOpen());
    // Next stores the flag at once; a click on the target only moves on.
    QCOMPARE(prefs().getBool(PreferenceKeys::isTutorialShown).value_or(false), !onTargets);
    QTRY_COMPARE(tutorial->currentName(), DashboardPage::teacherEvaKey);
    DrawerEntry* evaluation = page->drawer()->evaluationEntry();
    QCOMPARE(evaluation->objectName(), DashboardPage::teacherEvaKey);
    QCOMPARE(evaluation->text(), u"Evaluation Forms"_s);
    QCOMPARE(tutorial->holeRect().center(), QRect(evaluation->mapTo(page, QPoint(0, 0)), evaluation->size()).center());
    // A label of the first mark may still be among the children, so the test takes the last one,
    // which was added most recently.
    QCOMPARE(tutorial->findChildren<QLabel*>(u"coachMarkDesc"_s).last()->text(),
        u"Check out the new feature for the Teacher Evaluation Form!"_s);

    onTargets ? clickHole() : QTest::mouseClick(tutorial->nextButton(), Qt::LeftButton);
    // From here on both rows agree: the forms' screen is on top, the flag is stored and the drawer
    // is closed behind it.
    QTRY_VERIFY(!page->tutorial());
    QCOMPARE(currentScreen(), u"EvaluationFormPage"_s);
    QVERIFY(prefs().getBool(PreferenceKeys::isTutorialShown).value_or(false));
    QVERIFY(!page->isDrawerOpen());
}

// A mark without a target must not leave an overlay with nothing to point at, nor make the
// tutorial try again at every start.
void TstDashboardShell::tutorialTargetMissing()
{
    // On the VLE tab there is no app bar and so no menu button: the tutorial ends at once.
    prefs().setBool(PreferenceKeys::isTutorialShown, false);
    // The tab is selected before the window exists, so the dashboard comes up on the VLE tab and
    // the menu button is never visible.
    dashboardProvider().setIndex(2);
    DashboardPage* page = openAndSettle();
    QVERIFY(page);
    // Nobody has seen a mark, yet the flag is stored: a tutorial that ends for want of a target
    // counts as shown.
    QTRY_VERIFY(prefs().getBool(PreferenceKeys::isTutorialShown).value_or(false));
    QTRY_VERIFY(!page->tutorial());
    QVERIFY(!page->isDrawerOpen());
}

void TstDashboardShell::tutorialNotShownAgain()
{
    DashboardPage* page = openAndSettle();
    QVERIFY(page);
    QTest::qWait(50);
    QVERIFY(!page->tutorial());
    // The search through the page's children also finds an overlay that was created without the
    // page reporting it as its tutorial.
    QVERIFY(!page->findChild<platform::CoachMarkOverlay*>());
}

void TstDashboardShell::tutorialBackPutsItAwayForNow_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("onTheSecondMark");
    // Pairs each back input with both marks, because the second mark stands over an open drawer,
    // which handles back requests of its own.
    for (const QString& how : backInputs()) {
        QTest::addRow("first mark, %s", qPrintable(how)) << how << false;
        QTest::addRow("second mark, %s", qPrintable(how)) << how << true;
    }
}

void TstDashboardShell::tutorialBackPutsItAwayForNow()
{
    // Every back key means one thing while the tutorial runs: it goes for now, not taken as seen
    // (that is Skip's and Next's), and neither the exit question nor another tab comes.
    QFETCH(QString, how);
    QFETCH(bool, onTheSecondMark);
    platform::CoachMarkOverlay* tutorial = openWithTutorial();
    QVERIFY(tutorial);
    DashboardPage* page = m_shell.dashboard();
    // The app frame's Tab.
    new platform::ReadingOrderFocus(m_shell.window.get());
    m_shell.window->activateWindow();
    // A widget reports focus only in an active window, so the hasFocus() checks would fail for a
    // reason unrelated to the tutorial without this wait.
    QVERIFY(QTest::qWaitForWindowActive(m_shell.window.get()));
    if (onTheSecondMark) {
        // A click on the highlighted menu button moves on without storing the flag.
        QTest::mouseClick(tutorial, Qt::LeftButton, {}, tutorial->holeRect().center());
        QTRY_COMPARE(tutorial->currentName(), DashboardPage::teacherEvaKey);
    }
    // Tab stays on the tutorial's two buttons, not in the dimmed dashboard.
    QTRY_VERIFY(tutorial->nextButton()->hasFocus());
    // Two steps are enough to prove the circle: Next leads to Skip and Skip leads back to Next,
    // with no widget of the dashboard in between.
    QTest::keyClick(tutorial->nextButton(), Qt::Key_Tab);
    QVERIFY(tutorial->skipButton()->hasFocus());
    QTest::keyClick(tutorial->skipButton(), Qt::Key_Tab);
    QVERIFY(tutorial->nextButton()->hasFocus());

    QVERIFY(sendBackInput(tutorial->nextButton(), how));
    QTRY_VERIFY(!page->tutorial());
    QVERIFY(!prefs().getBool(PreferenceKeys::isTutorialShown).value_or(false));
    QTest::qWait(50);
    QCOMPARE(m_shell.nav->depth(), 1);
    QCOMPARE(dashboardProvider().selectedIndex(), 0);
    // Back takes away the tutorial alone. The drawer that the second mark needed stays open, which
    // shows that the one request was not handled twice.
    QCOMPARE(page->isDrawerOpen(), onTheSecondMark);
    // The keyboard stays on the dashboard.
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused == page || page->isAncestorOf(focused));

    // The next start of the dashboard shows it again.
    m_shell.closeWindow();
    waitForIdle();
    // This is a new page with its own count of popup runs, so the helper's wait for exactly one
    // run holds for the second opening as well.
    page = openAndSettle();
    QVERIFY(page);
    QTRY_VERIFY(page->tutorial());
}

void TstDashboardShell::tutorialEndsOnAPageWithAWayBack_data()
{
    QTest::addColumn<QString>("how");
    // The added entry is not an input that sendBackInput() knows. It returns false for it, and the
    // test then clicks the button on the page instead.
    const QStringList hows = backInputs() << u"back button"_s;
    for (const QString& how : hows)
        QTest::addRow("%s", qPrintable(how)) << how;
}

// Follows the tutorial to its last screen and goes back from there. The screen was pushed over the
// dashboard, so one step back must end on Home.
void TstDashboardShell::tutorialEndsOnAPageWithAWayBack()
{
    QFETCH(QString, how);
    platform::CoachMarkOverlay* tutorial = openWithTutorial();
    QVERIFY(tutorial);
    DashboardPage* page = m_shell.dashboard();
    QTest::mouseClick(tutorial->nextButton(), Qt::LeftButton);
    QTRY_COMPARE(tutorial->currentName(), DashboardPage::teacherEvaKey);
    QTest::mouseClick(tutorial->nextButton(), Qt::LeftButton);
    QTRY_COMPARE(currentScreen(), u"EvaluationFormPage"_s);

    // The student can go back from the forms' page.
    QWidget* forms = m_shell.nav->currentRoute()->widget();
    auto* formsBack = forms->findChild<QPushButton*>(u"appBarBack"_s);
    QVERIFY(formsBack);
    QVERIFY(formsBack->isVisible());
    // The click is made only when no back input was sent. Doing both would go back twice and reach
    // the dashboard's own back handling.
    if (!sendBackInput(forms, how))
        QTest::mouseClick(formsBack, Qt::LeftButton);
    QTRY_COMPARE(m_shell.nav->depth(), 1);
    QCOMPARE(currentScreen(), u"DashboardPage"_s);
    QCOMPARE(dashboardProvider().selectedIndex(), 0);
    // The tab's own page has no back button: the tabs lead away from it.
    QWidget* home = page->body();
    QCOMPARE(className(home), u"HomePage"_s);
    // The loop accepts a page without such a button as well as one that hides it; only a visible
    // one fails.
    for (const CustomBackPop* back : home->findChildren<CustomBackPop*>())
        QVERIFY(!back->isVisible());
}

// ---------------------------------------------------------------------------------------------
// Drawer

void TstDashboardShell::drawerEntries_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("route"); // none for a tab
    QTest::addColumn<QString>("screen"); // on top afterwards
    // An entry with a route has tab 0, because Home is selected beneath the screen it opens. An
    // entry without a route keeps the dashboard on top and only changes the tab.
    const struct {
        const char16_t* label;
        const char16_t* icon;
        int tab;
        const char16_t* route;
        const char16_t* screen;
    } rows[] = {
        { u"Home", u"assets/svgs/velmora_logo_white.svg", 0, u"", u"DashboardPage" },
        { u"Career", u"assets/svgs/icons/career.svg", 0, u"/career", u"Career" },
        { u"Examination", u"assets/svgs/icons/exam_report.svg", 0, u"/examReport", u"ExamReportPage" },
        { u"Answer Review", u"assets/svgs/icons/exam_report.svg", 0, u"/answerReview", u"AnswerReviewListPage" },
        { u"Evaluation Forms", u"assets/svgs/icons/evaluation_icon.svg", 0, u"/teacherEvaluationRoute",
            u"EvaluationFormPage" },
        { u"VLE", u"assets/svgs/icons/vle.svg", 2, u"", u"DashboardPage" },
        { u"Timetable", u"assets/svgs/icons/timetable.svg", 1, u"", u"DashboardPage" },
        { u"Attendance", u"assets/svgs/icons/attendance.svg", 0, u"/attendancePage", u"AttendancePage" },
        { u"My Courses", u"assets/svgs/icons/courses.svg", 0, u"/coursesPage", u"CoursesPage" },
        { u"Fees", u"assets/svgs/icons/fees.svg", 0, u"/feeRoute", u"FeePage" },
        { u"Inquiry", u"assets/svgs/icons/request.svg", 3, u"", u"DashboardPage" },
        { u"Privilege Club", u"assets/svgs/icons/privilege_icon.svg", 0, u"/privilegeClubPage",
            u"FullScreenWebViewPage" },
        { u"Events", u"assets/svgs/icons/events.svg", 0, u"/eventsPage", u"EventsPage" },
        { u"Settings", u"assets/svgs/icons/settings.svg", 0, u"/settingsPage", u"SettingsPage" },
    };
    int i = 0;
    for (const auto& r : rows) {
        const QString label = QString::fromUtf16(r.label);
        // The running number is used as a position in the drawer's own list, so the rows must
        // stand in the same order as its items.
        QTest::newRow(qPrintable(label)) << i++ << label << QString::fromUtf16(r.icon) << r.tab
                                         << QString::fromUtf16(r.route) << QString::fromUtf16(r.screen);
    }
}

// Compares one entry with the expected row, then opens the drawer and clicks it, so that both the
// table and its effect are covered.
void TstDashboardShell::drawerEntries()
{
    QFETCH(int, index);
    QFETCH(QString, label);
    QFETCH(QString, icon);
    QFETCH(int, tab);
    QFETCH(QString, route);
    QFETCH(QString, screen);
    // Rows exist for 14 entries. A new entry in the drawer makes this fail until the table above
    // has a row for it and the number is raised.
    QCOMPARE(DashboardDrawer::drawerItems().size(), 14);
    const DrawerItem& item = DashboardDrawer::drawerItems().at(index);
    QCOMPARE(item.label, label);
    QCOMPARE(item.icon, icon);
    QCOMPARE(item.tabIndex, tab);
    QCOMPARE(item.route.value_or(QString()), route);
    QVERIFY(QFile::exists(AppAssets::path(icon)));

    // From the Timetable tab, so that an entry with a route visibly selects Home.
    DashboardPage* page = openAndSettle();
    QVERIFY(page);
    dashboardProvider().setIndex(1);
    page->openDrawer();
    QVERIFY(page->drawer());
    DrawerEntry* entry = page->drawer()->entries().at(index);
    // Entries further down can lie outside the visible part of the list, where a click at their
    // centre would miss them.
    page->drawer()->revealEntry(entry);
    QTest::mouseClick(entry, Qt::LeftButton);
    QCOMPARE(dashboardProvider().selectedIndex(), tab);
    QVERIFY(!page->isDrawerOpen());
    QCOMPARE(currentScreen(), screen);
    // A tab entry leaves the dashboard as the single route, a route entry puts one screen over it:
    // 1 or 2.
    QCOMPARE(m_shell.nav->depth(), route.isEmpty() ? 1 : 2);
}

void TstDashboardShell::drawerSizeConfig_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("config");
    // The widths stand on both sides of each limit, 1023 and 1024, 1439 and 1440, 1919 and 1920,
    // so a limit that is off by one pixel is noticed.
    QTest::newRow("800") << 800 << QList<int> { 280, 90, 20, 60, 11, 10, 11, 9 };
    QTest::newRow("1023") << 1023 << QList<int> { 280, 90, 20, 60, 11, 10, 11, 9 };
    QTest::newRow("1024") << 1024 << QList<int> { 300, 90, 20, 50, 11, 11, 11, 10 };
    QTest::newRow("1439") << 1439 << QList<int> { 300, 90, 20, 50, 11, 11, 11, 10 };
    QTest::newRow("1440") << 1440 << QList<int> { 350, 85, 20, 60, 11, 11, 9, 11 };
    QTest::newRow("1919") << 1919 << QList<int> { 350, 85, 20, 60, 11, 11, 9, 11 };
    QTest::newRow("1920") << 1920 << QList<int> { 450, 90, 18, 80, 10, 11, 9, 11 };
}

void TstDashboardShell::drawerSizeConfig()
{
    QFETCH(int, width);
    QFETCH(QList<int>, config);
    const DrawerSizeConfig c = DashboardDrawer::getSizeConfig(width);
    // The list follows the order of the values in the rows; the checks below rely on it when they
    // take 0 for the drawer's width and 1 for the avatar. The outer parentheses keep the macro
    // from splitting the list at its commas.
    QCOMPARE((QList<int> { c.drawerWidth, c.avatarSize, c.itemIconSize, c.itemIconBoxSize, c.itemFontSize,
                 c.nameFontSize, c.codeFontSize, c.versionFontSize }),
        config);
    // The drawer built in a window of that width takes its measures from the table.
    shell::setWindowSize(QSize(width, 720));
    // The drawer is built by itself, without a dashboard. It takes its measures from the global
    // scaling set just before, which the next openDashboard() sets again.
    DashboardDrawer drawer(DashboardPage::teacherEvaKey);
    QCOMPARE(drawer.width(), config.at(0));
    QCOMPARE(drawer.findChild<platform::NetworkImage*>(u"drawerAvatar"_s)->parentWidget()->width(), config.at(1));
    QCOMPARE(drawer.versionText(), u"Version-"_s + BuildSettings::versionName());
}

void TstDashboardShell::drawerHeaderFallsBackToTheProfile()
{
    // The user information answers late; it has no name.
    QJsonObject info { { u"student_id"_s, u"10452"_s }, { u"name"_s, u""_s } };
    StubAnswer late = StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"userinfo"_s, info } });
    late.delayMs = 300;
    m_shell.stub.script(u"vle_apis.php"_s, u"userinfo"_s, late);
    // openAndSettle() would return after the user information has arrived, too late to see the
    // header while it shows the login's profile.
    DashboardPage* page = m_shell.openDashboard(kWindow);
    QVERIFY(page);
    QTRY_VERIFY(dashboardProvider().profile().name() == u"Amara Okafor"_s);
    page->openDrawer();
    DashboardDrawer* drawer = page->drawer();
    // Looks the label up at each call, so it reads the present text even if the header was rebuilt
    // in the meantime. The drawer itself has to stay open throughout.
    const auto text = [drawer](const QString& name) { return drawer->findChild<QLabel*>(name)->text(); };
    // The short profile of the login record first.
    QCOMPARE(text(u"drawerName"_s), u"Amara Okafor"_s);
    QCOMPARE(text(u"drawerStudentCode"_s), u"KVR-2024-2526"_s);
    // Then the user information's values, each falling back to the profile when missing.
    QTRY_VERIFY(dashboardProvider().userinfo().has_value());
    QCOMPARE(text(u"drawerName"_s), u"Amara Okafor"_s);
    // The answer has a student_id but no student_code. The line therefore changes from the login's
    // "KVR-2024-2526" to "10452", while the empty name is passed over in favour of the profile's.
    QCOMPARE(text(u"drawerStudentCode"_s), u"10452"_s);
    // The picture opens the profile page.
    QTest::mouseClick(drawer->findChild<platform::NetworkImage*>(u"drawerAvatar"_s), Qt::LeftButton);
    QCOMPARE(currentScreen(), u"ProfilePage"_s);
}

// Goes through the bar's controls in turn. Each screen is popped again before the next click,
// since it would otherwise cover the bar.
void TstDashboardShell::appBarBadgeAndActions()
{
    DashboardPage* page = openAndSettle();
    QVERIFY(page);
    DesktopAppBar* bar = page->appBar();
    QCOMPARE(bar->height(), DesktopAppBar::kPreferredHeight);
    // As wide as the view it scrolls in (the page less a scroll bar, when the tab's page is long).
    QCOMPARE(bar->width(), page->findChild<QScrollArea*>(u"dashboardScroll"_s)->viewport()->width());
    QCOMPARE(bar->menuButton()->toolTip(), u"Menu"_s);
    QCOMPARE(bar->refreshButton()->toolTip(), u"Refresh"_s);
    QCOMPARE(bar->notificationsButton()->toolTip(), u"Notifications"_s);
    // Three of the five notifications are unread.
    QVERIFY(bar->badge()->isVisible());
    QCOMPARE(bar->badge()->text(), u"3"_s);
    // A single digit is narrow, so the minimum size keeps the badge from shrinking to a sliver
    // around it.
    QVERIFY(bar->badge()->width() >= 16 && bar->badge()->height() >= 16);

    // Refresh reloads the eight data sets; the badge follows the new count.
    m_shell.stub.script(u"vle_apis.php"_s, u"notification"_s,
        StubAnswer::json(QJsonObject { { u"notifications"_s,
            QJsonArray {
                QJsonObject { { u"title"_s, u"Read"_s }, { u"auto_id"_s, u"1"_s }, { u"isRead"_s, true } } } } }));
    // Cleared after the start-up has settled, so that the counts below are those of the refresh
    // alone.
    m_shell.stub.clearRequests();
    QTest::mouseClick(bar->refreshButton(), Qt::LeftButton);
    // The scripted answer holds one notification that is already read. The count falls from 3 to
    // 0, and a badge with nothing to count is hidden.
    QTRY_VERIFY(!bar->badge()->isVisible());
    waitForIdle();
    for (const auto& [route, whatData] : kStartupRequests)
        QCOMPARE(requestsTo(route, whatData), 1);

    QTest::mouseClick(bar->notificationsButton(), Qt::LeftButton);
    QCOMPARE(currentScreen(), u"NotificationPage"_s);
    m_shell.nav->pop();
    QTest::mouseClick(bar->avatarButton(), Qt::LeftButton);
    QCOMPARE(currentScreen(), u"ProfilePage"_s);
    m_shell.nav->pop();
    QTest::mouseClick(bar->menuButton(), Qt::LeftButton);
    QVERIFY(page->isDrawerOpen());
}

void TstDashboardShell::appBarShowsTheDrawersPicture()
{
    // The login record has no picture; the user information has one: both bars show it.
    DashboardPage* page = openAndSettle();
    QVERIFY(page);
    const QUrl picture(m_shell.stub.origin() + u"/images/avatar.png"_s);
    // The avatar begins without an address, because the login has no image, and takes one when the
    // user information has been applied.
    QTRY_COMPARE(page->appBar()->avatar()->url(), picture);
    QTRY_COMPARE(page->appBar()->avatar()->state(), platform::NetworkImage::State::Loaded);
    page->openDrawer();
    QCOMPARE(page->drawer()->findChild<platform::NetworkImage*>(u"drawerAvatar"_s)->url(), picture);
}

void TstDashboardShell::unloadablePicturesShowPlaceholders()
{
    // Nothing is served under this path, so loading fails. The login has to be stored again before
    // the page opens, as init() left one without a picture.
    shell::ShellFixture::signIn(shell::loginRecord(m_shell.stub.origin() + u"/images/missing.png"_s));
    // The user information has no picture either: both bars fall back to the profile's.
    QJsonObject info { { u"student_id"_s, u"10452"_s }, { u"name"_s, u"Amara Okafor"_s } };
    m_shell.stub.script(u"vle_apis.php"_s, u"userinfo"_s,
        StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"userinfo"_s, info } }));
    DashboardPage* page = openAndSettle();
    QVERIFY(page);
    QTRY_COMPARE(page->appBar()->avatar()->state(), platform::NetworkImage::State::Failed);
    page->openDrawer();
    auto* avatar = page->drawer()->findChild<platform::NetworkImage*>(u"drawerAvatar"_s);
    QCOMPARE(avatar->url(), QUrl(m_shell.stub.origin() + u"/images/missing.png"_s));
    QTRY_COMPARE(avatar->state(), platform::NetworkImage::State::Failed);
    // The cast is null for any other kind of widget, so this checks that the failed picture shows
    // the drawn thumbnail and not an empty box.
    auto* thumbnail = qobject_cast<platform::SvgPicture*>(avatar->currentPlaceholderWidget());
    QVERIFY(thumbnail);
    QVERIFY(thumbnail->file().endsWith(u"assets/svgs/profile_thumbnail.svg"_s));
    // A picture that failed is not asked for again at every change of the provider.
    const auto asked = [this] {
        int n = 0;
        for (const RecordedRequest& r : m_shell.stub.requests())
            n += r.path == u"/images/missing.png"_s;
        return n;
    };
    // The count so far is taken as the base instead of a fixed number, because the app bar and the
    // drawer may each have asked for the picture.
    const int before = asked();
    for (int i = 0; i < 3; ++i)
        dashboardProvider().notifyListeners();
    QTest::qWait(50);
    QCOMPARE(asked(), before);
}

void TstDashboardShell::barsFollowTheWindow_data()
{
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("to");
    QTest::newRow("800x620 to 1920x1200") << QSize(800, 620) << QSize(1920, 1200);
    QTest::newRow("1920x1200 to 800x620") << QSize(1920, 1200) << QSize(800, 620);
    QTest::newRow("1280x720 to 1920x1200") << QSize(1280, 720) << QSize(1920, 1200);
}

// Resizes an open window with the drawer showing, in both directions, so that sizes computed once
// at creation are found out.
void TstDashboardShell::barsFollowTheWindow()
{
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    DashboardPage* page = openAndSettle(from);
    QVERIFY(page);
    page->openDrawer();
    QVERIFY(page->drawer());
    // As the app frame resizes: the scaling first, then the screens.
    shell::setWindowSize(to);
    m_shell.window->resize(to);
    // The navigator was given its geometry by hand and not through a layout, so resizing the
    // window does not resize it.
    m_shell.nav->setGeometry(QRect(QPoint(0, 0), to));
    // Each item of the bottom bar as high as its icon and its whole label need.
    for (BottomNavigationItem* item : page->bottomBar()->items())
        QTRY_VERIFY2(item->height() >= item->sizeHint().height(),
            qPrintable(u"%1: %2 of %3"_s.arg(item->text()).arg(item->height()).arg(item->sizeHint().height())));
    // The open drawer takes the measures of the new width.
    QTRY_COMPARE(page->drawer()->width(), DashboardDrawer::getSizeConfig(to.width()).drawerWidth);
    for (DrawerEntry* entry : page->drawer()->entries())
        QTRY_COMPARE(entry->height(), entry->sizeHint().height());
    // The app bar's title keeps inside the bar, and the unread badge leaves the bell in sight.
    DesktopAppBar* bar = page->appBar();
    const auto* title = bar->findChild<QLabel*>(u"appBarTitle"_s);
    QVERIFY(title);
    // The title's font grows with the scaling while the bar keeps its height, so the line of text
    // has to leave at least 16 pixels free.
    QTRY_VERIFY(QFontMetrics(title->font()).height() <= DesktopAppBar::kPreferredHeight - 16);
    QVERIFY(bar->badge()->isVisible());
    // Half the control's size is the limit for the badge, so the bell behind it can still be
    // recognised at the largest scaling.
    QVERIFY(bar->badge()->height() <= DesktopAppBar::kControlSize / 2);
    QVERIFY(bar->badge()->width() < bar->notificationsButton()->width());
}

void TstDashboardShell::bottomBarMarksTheSelectedTab_data()
{
    QTest::addColumn<int>("entry"); // in the drawer
    QTest::addColumn<int>("tab");
    // The first number is the position in the drawer's list and the second the tab it selects; the
    // two orders differ, as VLE is entry 5 but tab 2.
    QTest::newRow("VLE") << 5 << 2;
    QTest::newRow("Timetable") << 6 << 1;
    QTest::newRow("Inquiry") << 10 << 3;
}

// The focus and the selection are separate states of an item. The Home item gets the focus first,
// so that a bar painting the focus like a selection would show two marks.
void TstDashboardShell::bottomBarMarksTheSelectedTab()
{
    QFETCH(int, entry);
    QFETCH(int, tab);
    DashboardPage* page = openAndSettle();
    QVERIFY(page);
    // The keyboard was on the Home item when the student chose another tab from the drawer.
    QList<BottomNavigationItem*> items = page->bottomBar()->items();
    items.at(0)->setFocus(Qt::TabFocusReason);
    page->openDrawer();
    QTest::mouseClick(page->drawer()->entries().at(entry), Qt::LeftButton);
    QCOMPARE(dashboardProvider().selectedIndex(), tab);
    QTRY_VERIFY(!page->isDrawerOpen());
    // What the student sees: the pill behind the chosen tab only, whatever has the focus.
    const QImage bar = page->bottomBar()->grab().toImage();
    const QColor background = AppColors::bottomBarBgColor;
    for (int i = 0; i < items.size(); ++i) {
        const QRectF pill = items.at(i)->pillRect();
        // The point lies 8 pixels inside the pill's left edge at half its height, clear of the
        // rounded border. Adding the item's position turns its own coordinates into those of the
        // grabbed bar.
        const QPoint inside = items.at(i)->geometry().topLeft() + QPoint(int(pill.left()) + 8, int(pill.center().y()));
        // Both directions are checked in one comparison: the chosen item must differ from the
        // background and the others must not.
        QVERIFY2((bar.pixelColor(inside) != background) == (i == tab), qPrintable(items.at(i)->text()));
    }
}

// ---------------------------------------------------------------------------------------------
// Refresh

void TstDashboardShell::refreshShowsTheIndicatorUntilItEnds()
{
    DashboardPage* page = openAndSettle();
    QVERIFY(page);
    platform::RefreshIndicator* indicator = page->refreshIndicator();
    QVERIFY(!indicator->isVisible());
    StubAnswer late = StubAnswer::json(QJsonObject { { u"noticeboard"_s, QJsonArray {} } });
    // The delayed notices keep the refresh running for at least 300 ms, long enough to look at the
    // indicator and to press the button a second time.
    late.delayMs = 300;
    m_shell.stub.script(u"vle_apis.php"_s, u"noticeboards_career_get"_s, late);
    m_shell.stub.clearRequests();

    QTest::mouseClick(page->appBar()->refreshButton(), Qt::LeftButton);
    // Checked without waiting: the indicator has to answer the click itself, not the first reply
    // of the backend.
    QVERIFY(indicator->isVisible());
    // Centred just below the app bar, over the tab's page.
    const QRect shown(indicator->mapTo(page, QPoint(0, 0)), indicator->size());
    QVERIFY2(shown.top() >= page->appBar()->height(), qPrintable(QString::number(shown.top())));
    // Halving an odd width rounds, so one pixel of difference is allowed.
    QVERIFY(qAbs(shown.center().x() - page->width() / 2) <= 1);
    // A second press while it runs sends nothing more.
    QTest::mouseClick(page->appBar()->refreshButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!indicator->isVisible(), 10000);
    // The requests were cleared before the first press, so a second press that was not ignored
    // would give 2 here.
    for (const auto& [route, whatData] : kStartupRequests)
        QCOMPARE(requestsTo(route, whatData), 1);
    QVERIFY(!platform::SnackBar::current(page));
}

void TstDashboardShell::failedRefreshKeepsWhatWasShown_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("no answer") << u"dropped"_s;
    QTest::newRow("a server error") << u"500"_s;
    // This answer arrives complete and is valid JSON, but its top level is a list where an object
    // is expected. The client must treat it as a failure and not as an empty result.
    QTest::newRow("answers of another shape") << u"list"_s;
}

void TstDashboardShell::failedRefreshKeepsWhatWasShown()
{
    QFETCH(QString, failure);
    DashboardPage* page = openAndSettle();
    QVERIFY(page);
    DesktopAppBar* bar = page->appBar();
    QCOMPARE(bar->unreadCount(), 3);
    NotificationProvider& notifications = AppProvider::registry().of<NotificationProvider>();
    // A copy taken before the refresh, so that the list can be compared entry by entry afterwards
    // and not merely by its length.
    const QList<Notifications> shown = notifications.notifications();
    QCOMPARE(shown.size(), 5);
    // All three branches return the same type, as a lambda with a deduced return type requires. A
    // name not listed in the rows falls through to the answer with the list.
    const auto failing = [&failure] {
        if (failure == u"dropped"_s)
            return StubAnswer::dropped();
        if (failure == u"500"_s)
            return StubAnswer::raw("Internal Server Error", 500, "text/plain");
        return StubAnswer::json(QJsonArray { 1, 2, 3 });
    };
    for (const auto& [route, whatData] : kStartupRequests)
        m_shell.stub.script(route, whatData, failing());

    QTest::mouseClick(bar->refreshButton(), Qt::LeftButton);
    // Waits for the end of the whole refresh, since the message about a failure can only be judged
    // once all loads have reported.
    QTRY_VERIFY_WITH_TIMEOUT(!page->refreshIndicator()->isRefreshing(), 10000);
    // What was shown stays: the badge and the list behind it.
    QCOMPARE(bar->unreadCount(), 3);
    QVERIFY(bar->badge()->isVisible());
    QCOMPARE(notifications.notifications(), shown);
    // Said once.
    platform::SnackBar* said = platform::SnackBar::current(page);
    QVERIFY(said);
    QCOMPARE(said->message(), DashboardPage::refreshFailedText);
    // Closing may delete the bar later, so its end is awaited through a QPointer. If each of the
    // failed requests had queued a message of its own, the next would appear after this one and
    // fail the last check.
    QPointer<platform::SnackBar> first(said);
    said->close();
    QTRY_VERIFY(!first);
    QTest::qWait(20);
    QVERIFY(!platform::SnackBar::current(page));

    // The next refresh that works says nothing and shows the new data.
    m_shell.scriptDefaults();
    // The default answers are back, so this refresh succeeds. It also shows that a failed one
    // leaves the button and the indicator ready for another try.
    QTest::mouseClick(bar->refreshButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!page->refreshIndicator()->isRefreshing(), 10000);
    QVERIFY(!platform::SnackBar::current(page));
    // The default list again has three unread entries. The number matches the one kept through the
    // failure, so the missing message above is what tells the two refreshes apart.
    QCOMPARE(bar->unreadCount(), 3);
}

QTEST_MAIN(TstDashboardShell)
#include "tst_dashboard_shell.moc"
