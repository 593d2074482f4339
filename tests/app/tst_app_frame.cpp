/*
 * Starts the real app library through the engine and checks what a user or a screen would find:
 * start-up state, theme, window limits, media metrics, focus order and navigation. One window and
 * one engine serve all the tests. The temporary folder and the preference file are prepared first,
 * since start-up reads them; then the engine runs until its first frame shows the window. The
 * tests share the navigator's stack, so those that push a screen take it off again. Only the last
 * one leaves another screen behind, which makes the order of the slots matter.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <clocale>
#include <memory>

#include <unistd.h>

#include "back_input.h"
#include "log_capture.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_view.h"
#include "platform/modules/web_engine_settings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "app/constants/app_theme.h"
#include "app/main.h"
#include "app/providers/app_provider.h"
#include "app/providers/navigation_provider.h"
#include "app/providers/screen_size_config.h"
#include "platform/storage/preference_store.h"
#include "presentation/screens/code_of_conduct/code_of_conduct_page.h"
#include "presentation/screens/dashboard/pages/settings/settings_page.h"
#include "presentation/screens/hasrassment_policy/harassment_policy_page.h"
#include "presentation/screens/dashboard/dashboard_page.h"
#include "presentation/screens/forgot_password/forgot_password_page.h"
#include "presentation/screens/login/login_page.h"
#include "presentation/screens/onboarding/on_boarding_screen.h"
#include "stand_in_page.h"
#include "presentation/screens/splash/splash_screen.h"
#include "presentation/widgets/custom_back_pop.h"

namespace {

// Gives an empty string when there is no navigator, no route or no widget. The name comes from the
// meta-object, so a class without Q_OBJECT, such as SamplePage below, would report its base,
// QWidget.
QString currentScreen()
{
    platform::Route* route = navigatorKey() ? navigatorKey()->currentRoute() : nullptr;
    return route && route->widget() ? QString::fromLatin1(route->widget()->metaObject()->className()) : QString();
}

// Linux lists the files mapped into the process in /proc/self/maps, so a library's name appears
// there once it is loaded. If the list cannot be opened the answer is false, the same as for a
// library not loaded.
bool mapped(const char* library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

// A screen as the later screens are built: it lays itself out by the media information.
class SamplePage final : public QWidget {
public:
    // The rows lie at y 20, 70 and 120, with submit at 122 to the right of cancel: two pixels
    // lower, but the same row to a reader. Qt's own tab order would follow creation: submit,
    // password, cancel, email.
    SamplePage()
    {
        setObjectName(u"samplePage"_qs);
        // Created out of reading order on purpose.
        submit = new QPushButton(u"Submit"_qs, this);
        password = new QLineEdit(this);
        cancel = new QPushButton(u"Cancel"_qs, this);
        email = new QLineEdit(this);
        email->setGeometry(20, 20, 200, 30);
        password->setGeometry(20, 70, 200, 30);
        cancel->setGeometry(20, 120, 90, 30);
        submit->setGeometry(130, 122, 90, 30);
    }
    QLineEdit* email;
    QLineEdit* password;
    QPushButton* cancel;
    QPushButton* submit;
    QList<QSizeF> seenSizes;

protected:
    // The metrics are read inside the event itself; a frame that updated them only after resizing
    // its screens would leave the old size in the list.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        seenSizes << platform::MediaQuery::of().size;
    }
};

}

// The app as the host runs it: the real entry of the app library, started by the engine in a
// window like the host's.
class TstAppFrame final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void opensOnSplash();
    void splashTextFollowsTheWindow_data();
    void splashTextFollowsTheWindow();
    void startUpPreparesTheServices();
    void storedDarkModeGivesTheDarkTheme();
    void windowLimits_data();
    void windowLimits();
    void screensSeeTheFramesMediaMetrics();
    void tabFollowsReadingOrderOnAPage();
    void unknownNameShowsNothingNew();
    void backLeavesAScreenNotBuiltYet_data();
    void backLeavesAScreenNotBuiltYet();
    void backOnTheFirstScreenIsAskedAndRefused();
    void navigationProviderOperations();

private:
    QTemporaryDir m_temp;
    // Kept for startUpPreparesTheServices, which checks as root that the app did not settle in
    // this folder.
    QString m_squatted;
    std::unique_ptr<QWidget> m_window;
    platform::EngineView* m_view = nullptr;
    std::unique_ptr<platform::Engine> m_engine;
};

void TstAppFrame::initTestCase()
{
    LogCapture::install();
    QVERIFY(m_temp.isValid());
    // Several tests read the current screen directly after a push or pop, without waiting.
    platform::Navigator::setAnimationsEnabled(false);
    // A private temporary directory of the test, in which a folder of the app's name is already
    // taken by another user.
    qputenv("TMPDIR", m_temp.path().toUtf8());
    m_squatted = m_temp.filePath(u"velmora-%1"_qs.arg(::getuid()));
    QVERIFY(QDir().mkdir(m_squatted));
    // An ordinary user normally cannot give a folder away, so the change must succeed for root and
    // may fail for anyone else. The folder then stays this user's own.
    QVERIFY(::chown(QFile::encodeName(m_squatted).constData(), 65534, 65534) == 0 || ::getuid() != 0);
    // Qt Test fails the function if an announced message does not come, so this also demands that
    // the app warns during start-up.
    if (::getuid() == 0)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"is not this user's own folder; using a new one"_qs));

    QDir().mkpath(QFileInfo(platform::PreferenceStore::filePath()).absolutePath());
    QFile prefs(platform::PreferenceStore::filePath());
    QVERIFY(prefs.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Start-up is expected to drop the three update entries and keep darkMode and is_viewed.
    prefs.write(QJsonDocument(QJsonObject {
                                  { u"darkMode"_qs, true },
                                  { u"userIgnoredVersion"_qs, u"2.7.4"_qs },
                                  { u"lastTimeAlerted"_qs, u"2026-01-01T10:00:00"_qs },
                                  { u"lastVersionAlerted"_qs, u"2.7.4"_qs },
                                  { u"is_viewed"_qs, true },
                              })
                    .toJson());
    prefs.close();
    // This locale's name differs from "C", so finding "C" later shows that start-up changed it.
    std::setlocale(LC_NUMERIC, "C.UTF-8");

    m_window = std::make_unique<QWidget>();
    m_window->setWindowTitle(u"velmora_student_portal_new"_qs);
    m_window->resize(1280, 720);
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new platform::EngineView(m_window.get());
    layout->addWidget(m_view);
    auto project
        = platform::EngineProject::fromDataDirectory(qEnvironmentVariable("VELMORA_BUILD_DIR") + u"/data"_qs, {});
    project.appLibraryPath = qEnvironmentVariable("VELMORA_APP_TESTING_LIBRARY");
    m_engine = std::make_unique<platform::Engine>(project);
    platform::registerNativePlugins(*m_engine);
    QVERIFY2(m_engine->run(m_view), qPrintable(m_engine->errorString()));
    // The host's part: the window shows at the engine's first frame (the app only limits its size).
    QWidget* window = m_window.get();
    // The window is also the context object, so the connection ends with it and the captured
    // pointer is not used after that.
    connect(m_view, &platform::EngineView::firstFrameReady, window, [window] { window->show(); });
    m_view->scheduleFrame();
    // Hidden until the first frame.
    QVERIFY(!m_window->isVisible());
    QTRY_VERIFY(m_window->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // QApplication::focusWidget() is null while no window of the program is active, and the tab
    // test depends on it.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TstAppFrame::cleanupTestCase()
{
    // The window goes before the engine. The view is its child and is destroyed with it, so m_view
    // must not be used from here on.
    m_window.reset();
    // The root view took the providers with it.
    QCOMPARE(platform::ProviderRegistry::global().size(), 0);
    QVERIFY(!navigatorKey());
    m_engine.reset();
}

void TstAppFrame::opensOnSplash()
{
    QCOMPARE(navigatorKey()->depth(), 1);
    QCOMPARE(currentScreen(), u"SplashScreen"_qs);
    QCOMPARE(AppProvider::registry().size(), 67);
}

void TstAppFrame::splashTextFollowsTheWindow_data()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("as started") << QSize(1280, 720);
    QTest::newRow("800x620") << QSize(800, 620);
    QTest::newRow("1920x1200") << QSize(1920, 1200);
    QTest::newRow("back to 1280x720") << QSize(1280, 720);
}

void TstAppFrame::splashTextFollowsTheWindow()
{
    QFETCH(QSize, window);
    m_window->resize(window);
    QTRY_COMPARE(m_view->size(), window);
    // The splash is built before the window has its size: its texts must still be drawn at the
    // size the window gives them (18 and 9 text units at the frame's text scale), not at a size
    // worked out for the frame's first, tiny geometry.
    auto* splash = navigatorKey()->findChild<SplashScreen*>();
    QVERIFY(splash);
    // Width over the 360-unit design width, times the text scale. At 1280 a unit is 1.42 pixels:
    // 18 gives 25.6, rounded to 26, and 9 gives 12.8, rounded to 13. At 800 a unit is 0.89: the
    // heading gets 16, and the text's 8 is raised to the floor of 11.
    const double unit = window.width() / 360.0 * 0.4;
    QTRY_COMPARE(splash->findChild<QLabel*>(u"splashHeading"_qs)->font().pixelSize(), qMax(11, qRound(18 * unit)));
    QCOMPARE(splash->findChild<QLabel*>(u"splashText"_qs)->font().pixelSize(), qMax(11, qRound(9 * unit)));
}

void TstAppFrame::startUpPreparesTheServices()
{
    // The media library's numeric locale.
    QCOMPARE(QByteArray(std::setlocale(LC_NUMERIC, nullptr)), QByteArray("C"));

    // The update prompt's remembered state is gone; everything else stays.
    QFile prefs(platform::PreferenceStore::filePath());
    QVERIFY(prefs.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(prefs.readAll()).object();
    // QJsonObject returns its keys sorted, so this order does not depend on the order in the file.
    QCOMPARE(stored.keys(), (QStringList { u"darkMode"_qs, u"is_viewed"_qs }));

    // The web engine's settings wait, as plain values, for the first web view.
    const platform::WebEngineSettings& web = popupWebViewEnvironment();
    QVERIFY(web.autoplayWithoutGesture);
    QVERIFY(web.extraArguments.contains(u"--autoplay-policy=no-user-gesture-required"_qs));
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // The added slash demands a real subfolder; a sibling whose name merely begins the same way
    // would not pass.
    QVERIFY2(web.storagePath.startsWith(dataDir + u'/'), qPrintable(web.storagePath));
    QVERIFY(!web.storagePath.startsWith(QDir::tempPath()));
    QVERIFY(!mapped("libQt6WebEngineCore"));
    QVERIFY(!mapped("libmpv"));

    // The faces the splash does not draw are registered once its first frame is painted.
    QTRY_VERIFY(QFontDatabase::families().contains(u"Poppins"_qs));

    // Local pages may read only below a folder of this user's own, not the one someone else made.
    QVERIFY(WEB_ARCHIVE_DIR.startsWith(m_temp.path() + u'/'));
    const QFileInfo archive(WEB_ARCHIVE_DIR);
    QVERIFY(archive.isDir());
    QCOMPARE(archive.ownerId(), ::getuid());
    // QFile also reports the current user's own rights, as the User flags. Masking them leaves
    // owner, group and others, which must come to exactly 0700.
    QCOMPARE(
        QFile::permissions(WEB_ARCHIVE_DIR) & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (::getuid() == 0)
        QVERIFY(WEB_ARCHIVE_DIR != m_squatted);
}

void TstAppFrame::storedDarkModeGivesTheDarkTheme()
{
    QVERIFY(AppTheme::current().dark);
    QCOMPARE(qApp->palette().color(QPalette::Window), darkTheme.surfaceColor);
    // The host's window was made before the app library ran, so this shows that the theme reaches
    // widgets that already existed.
    QCOMPARE(m_window->palette().color(QPalette::Window), QColor::fromRgba(0xFF1D273B));
    QCOMPARE(qApp->palette().color(QPalette::WindowText), darkTheme.onSurfaceColor);
    QCOMPARE(QApplication::font().families().value(0), u"Contax"_qs);
}

// Width and height are limited separately: 640x900 becomes 800x900 and keeps the height that was
// already allowed.
void TstAppFrame::windowLimits_data()
{
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<QSize>("got");
    QTest::newRow("too small") << QSize(500, 400) << QSize(800, 620);
    QTest::newRow("too narrow") << QSize(640, 900) << QSize(800, 900);
    QTest::newRow("too large") << QSize(2560, 1440) << QSize(1920, 1200);
    QTest::newRow("within") << QSize(1024, 700) << QSize(1024, 700);
    QTest::newRow("the limits themselves") << QSize(800, 620) << QSize(800, 620);
}

void TstAppFrame::windowLimits()
{
    QFETCH(QSize, asked);
    QFETCH(QSize, got);
    // The test sets no limits itself, so these come from the app acting on the host's window. Qt
    // then holds a resize within them.
    QCOMPARE(m_window->minimumSize(), QSize(800, 620));
    QCOMPARE(m_window->maximumSize(), QSize(1920, 1200));
    m_window->resize(asked);
    QTRY_COMPARE(m_window->size(), got);
}

void TstAppFrame::screensSeeTheFramesMediaMetrics()
{
    SamplePage* page = nullptr;
    // push builds the screen before it returns, so the captured pointer is set by the next line.
    navigatorKey()->push(std::make_unique<platform::Route>([&page] { return page = new SamplePage(); }));
    QVERIFY(page);
    m_window->resize(1000, 700);
    QTRY_COMPARE(m_view->size(), QSize(1000, 700));

    const platform::MediaMetrics& metrics = platform::MediaQuery::of();
    // The metrics report 31 less height than the window, while the page itself still gets the full
    // 700, so a screen must not take the metrics for its own size.
    QCOMPARE(metrics.size, QSizeF(1000, 669));
    QCOMPARE(metrics.textScale, 0.4);
    QCOMPARE(metrics.devicePixelRatio, m_window->devicePixelRatioF());
    // The screen saw the new metrics when it was resized, not the ones before.
    QCOMPARE(page->seenSizes.last(), QSizeF(1000, 669));
    QCOMPARE(page->size(), QSize(1000, 700));

    // Design-size scaling follows the whole window.
    QCOMPARE(platform::ScreenUtil::scaleWidth(), 1000.0 / 360);
    QCOMPARE(platform::ScreenUtil::scaleHeight(), 700.0 / 690);
    QCOMPARE(platform::ScreenUtil::r(10), 10 * 700.0 / 690);
    const ScreenSizeConfig& config = AppProvider::registry().of<ScreenSizeConfig>();
    QTRY_COMPARE(config.width(), 1000.0);
    QCOMPARE(config.height(), 700.0);
    navigatorKey()->pop();
}

void TstAppFrame::tabFollowsReadingOrderOnAPage()
{
    SamplePage* page = nullptr;
    navigatorKey()->push(std::make_unique<platform::Route>([&page] { return page = new SamplePage(); }));
    QVERIFY(page);
    // Focus starts at the field created last; by creation order the next Tab would wrap to submit
    // instead of going to password.
    page->email->setFocus();
    QCOMPARE(QApplication::focusWidget(), page->email);
    // Ends on email to show that the last control wraps round to the first. The backward list
    // starts there and wraps the other way, to submit.
    const QList<QWidget*> forwards { page->password, page->cancel, page->submit, page->email };
    for (QWidget* expected : forwards) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
    const QList<QWidget*> backwards { page->submit, page->cancel, page->password };
    for (QWidget* expected : backwards) {
        // Qt delivers Shift+Tab as a key of its own, Key_Backtab, with Shift still held.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
    // Enter activates the focused button.
    QSignalSpy clicked(page->submit, &QPushButton::clicked);
    page->submit->setFocus();
    QTest::keyClick(page->submit, Qt::Key_Return);
    QCOMPARE(clicked.size(), 1);
    navigatorKey()->pop();
}

void TstAppFrame::unknownNameShowsNothingNew()
{
    const int depth = navigatorKey()->depth();
    // Must be announced before the push, and the text has to match exactly.
    QTest::ignoreMessage(QtWarningMsg, "no route named /Login - nothing pushed");
    // The push still completes, with a null value, so a caller waiting for its result is not left
    // hanging.
    const QVariant result = QCoro::waitFor(navigatorKey()->pushNamed(u"/Login"_qs));
    QVERIFY(result.isNull());
    QCOMPARE(navigatorKey()->depth(), depth);
    QCOMPARE(currentScreen(), u"SplashScreen"_qs);
}

void TstAppFrame::backLeavesAScreenNotBuiltYet_data()
{
    QTest::addColumn<QString>("how");
    // One row for each input the helper lists, plus the page's own button, which is clicked
    // directly.
    const QStringList hows = backInputs() << u"back button"_qs;
    for (const QString& how : hows)
        QTest::addRow("%s", qPrintable(how)) << how;
}

void TstAppFrame::backLeavesAScreenNotBuiltYet()
{
    QFETCH(QString, how);
    QCOMPARE(currentScreen(), u"SplashScreen"_qs);
    // A screen still waiting for its build.
    navigatorKey()->push(std::make_unique<platform::Route>([] { return new StandInPage(u"later"_qs); }));
    auto* page = dynamic_cast<StandInPage*>(navigatorKey()->currentRoute()->widget());
    QVERIFY(page);
    QCOMPARE(page->message()->text(), u"This part of the app is not available yet."_qs);
    QVERIFY(page->message()->isVisible());
    QVERIFY(page->backButton()->isVisible());
    QCOMPARE(page->backButton()->pos(), QPoint(0, 0));
    // When sendBackInput answers false, the row is left to the button. The point 32, 32 is
    // relative to the button.
    if (!sendBackInput(page->message(), how))
        QTest::mouseClick(page->backButton(), Qt::LeftButton, {}, QPoint(32, 32));
    QTRY_COMPARE(currentScreen(), u"SplashScreen"_qs);
    // Each row must end as it began, since the next one starts by expecting the splash.
    QCOMPARE(navigatorKey()->depth(), 1);
}

void TstAppFrame::backOnTheFirstScreenIsAskedAndRefused()
{
    QCOMPARE(currentScreen(), u"SplashScreen"_qs);
    LogCapture::clear();
    QTest::keyClick(navigatorKey()->currentRoute()->widget(), Qt::Key_Escape);
    // The refusal is looked for in the log, because an unchanged screen alone could also mean that
    // the key was never handled. The log was cleared first so that older lines cannot match.
    QTRY_VERIFY(!LogCapture::linesContaining({ u"back refused on a root screen"_qs }).isEmpty());
    QCOMPARE(navigatorKey()->depth(), 1);
    QCOMPARE(currentScreen(), u"SplashScreen"_qs);
    QVERIFY(m_window->isVisible());
}

void TstAppFrame::navigationProviderOperations()
{
    NavigationProvider& navigation = AppProvider::registry().of<NavigationProvider>();
    navigatorKey()->pushNamed(u"/dashboard"_qs);
    // Adds the profile screen on top of the splash and /dashboard, which makes the depth 3.
    navigation.navigateTo();
    QCOMPARE(currentScreen(), u"ProfilePage"_qs);
    QCOMPARE(navigatorKey()->depth(), 3);

    // Replaces the whole stack with the login screen. That removes the splash the other tests
    // start from, so this slot has to stay last.
    navigation.navigateToAndClearStack();
    QCOMPARE(navigatorKey()->depth(), 1);
    QCOMPARE(currentScreen(), u"LoginPage"_qs);
}

// Creates the application object and runs the slots in declared order. The moc include below is
// needed because a Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TstAppFrame)
#include "tst_app_frame.moc"
