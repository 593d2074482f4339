#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>

#include "../dashboard_shell/shell_support.h"
#include "screen_capture.h"
#include "app/main.h"
#include "build_settings.h"
#include "app/providers/app_provider.h"
#include "app/providers/dashboard_provider.h"
#include "app/providers/vle/browser_model.h"
#include "app/providers/vle/web_view_model.h"
#include "app/routes/dashboard_tab.h"
#include "core/data/session_generation.h"
#include "learning_environment.h"
#include "log_capture.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/web_view.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/focus_traversal.h"
#include "platform/ui/navigator.h"
#include "platform/ui/snack_bar.h"
#include "platform/ui/url_launcher.h"
#include "presentation/screens/dashboard/pages/home/home_page.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/http_auth_dialog.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/tab_downloads.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/switcher_picture.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/web_view_tab.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/web_view_tab_stack.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QSize kWindow(1280, 720);

// Shows the browser's current tab through the browser screen's own stack of tab views: every tab
// has its view in the stack, only the current one is visible.
class TabHost final : public QWidget {
public:
    explicit TabHost(BrowserModel& browser)
        : m_browser(browser)
        , m_stack(new QStackedLayout(this))
        , m_tabs(*m_stack)
    {
        setObjectName(u"tabHost"_s);
        connect(&browser, &platform::ChangeNotifier::changed, this, &TabHost::follow);
        follow();
    }
    WebViewTab* tabOf(const WebViewModel* record) const { return m_tabs.tabOf(record); }

private:
    void follow()
    {
        if (WebViewTab* current = m_tabs.follow(m_browser).current)
            m_stack->setCurrentWidget(current);
    }
    BrowserModel& m_browser;
    QStackedLayout* m_stack;
    WebViewTabStack m_tabs;
};

std::optional<QVariant> run(platform::WebView* view, const QString& script)
{
    return QCoro::waitFor(view->runScript(script, 5s));
}

QString text(platform::WebView* view, const QString& script)
{
    const std::optional<QVariant> value = run(view, script);
    return value ? value->toString() : QString();
}

// The requests that reached `path` of the stub.
QList<RecordedRequest> requestsAt(const BackendStub& stub, const QString& path)
{
    QList<RecordedRequest> found;
    for (const RecordedRequest& r : stub.requests())
        if (r.path == path)
            found << r;
    return found;
}

// The browser's record as written now.
QJsonObject writtenRecord(BrowserModel& browser)
{
    QCoro::waitFor(browser.flush());
    return QJsonDocument::fromJson(
        platform::PreferenceStore::instance().getString(u"browser"_s).value_or(QString()).toUtf8())
        .object();
}

quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

}

// The browser tab in the real web engine under a display, over the stub's learning environment:
// new windows and closing ones, the error page, log-in, certificates, settings, the portal's
// logout link, links for other programs and downloads.
class TstBrowserTabWeb final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void windowOpenAddsTheCurrentTab();
    void selfClosingPageClosesItsTabOnce();
    void failedAddressShownAsText();
    void tabHiddenAsItsLoadEndsKeepsNoPicture();
    void selfSignedCertificateNotLoaded();
    void logIn();
    void logInCancelled();
    void settingsReachANewView();
    void keysReachThePage();
    void logoutLinkLeavesForTheDashboard();
    void refusedLinkLeavesTheTab_data();
    void refusedLinkLeavesTheTab();
    void oneQuestionAtATime();
    void pageMadeDocuments();
    void downloads_data();
    void downloads();
    void secondDownloadKeepsTheFirst();
    void downloadOnItsWayAtALogoutEndsThere();

private:
    WebViewTab* openTab(const QString& address);
    // The view of the tab at `index` of the browser model.
    WebViewTab* tabAt(int index) const
    {
        return m_host ? m_host->tabOf(browser().webViewTabs().value(index)) : nullptr;
    }
    platform::WebView* viewOf(WebViewTab* tab);
    bool waitForTitle(platform::WebView* view, const QString& title);
    QString at(const QString& path) const { return m_shell.stub.origin() + path; }
    BrowserModel& browser() const { return AppProvider::registry().of<BrowserModel>(); }

    shell::ShellFixture m_shell;
    QPointer<TabHost> m_host;
    QTemporaryDir m_archive;
    std::unique_ptr<platform::UrlLauncherTestDouble> m_launcher;
    std::unique_ptr<platform::FileDialogTestDouble> m_dialogs;
};

void TstBrowserTabWeb::initTestCase()
{
    platform::ModuleLoader::setModuleDirectory(qEnvironmentVariable("VELMORA_BUILD_DIR") + u"/data/modules"_s);
    QVERIFY2(platform::ModuleLoader::webViewFactory(), qPrintable(platform::ModuleLoader::lastError()));
    QVERIFY(m_archive.isValid());
    WEB_ARCHIVE_DIR = m_archive.path();
    m_shell.startBackend();
    LearningEnvironment::serve(m_shell.stub, BuildSettings::PORTAL_HOST());
}

void TstBrowserTabWeb::init()
{
    m_shell.stub.clearRequests();
    shell::ShellFixture::freshProviders();
    shell::ShellFixture::signIn();
    m_shell.scriptDefaults();
    m_launcher = std::make_unique<platform::UrlLauncherTestDouble>();
    m_dialogs = std::make_unique<platform::FileDialogTestDouble>();
    QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).removeRecursively();
    // A record an earlier case (or run) wrote is none of this one's.
    platform::PreferenceStore::instance().remove(u"browser"_s);

    shell::setWindowSize(kWindow);
    m_shell.window = std::make_unique<QWidget>();
    m_shell.window->resize(kWindow);
    m_shell.nav = new platform::Navigator(m_shell.window.get());
    m_shell.nav->setObjectName(u"rootNavigator"_s);
    m_shell.nav->setRouteGenerator(&AppRouter::generateRoute);
    m_shell.nav->setGeometry(QRect(QPoint(0, 0), kWindow));
    platform::Navigator::setRoot(m_shell.nav);
    BrowserModel* model = &browser();
    platform::RouteSettings settings;
    settings.name = u"vle-browser"_s;
    m_shell.nav->push(std::make_unique<platform::Route>(
        [this, model] { return m_host = new TabHost(*model); }, platform::Route::Kind::Page, settings));
    m_shell.window->show();
    m_shell.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_shell.window.get()));
}

void TstBrowserTabWeb::cleanup()
{
    m_shell.closeWindow();
    browser().closeAllTabs();
    QTest::qWait(0);
    // A new session: nothing of this test's pages reaches the next one.
    platform::ModuleLoader::endWebSession();
    m_dialogs.reset();
    m_launcher.reset();
    platform::ProviderRegistry::global().clear();
}

WebViewTab* TstBrowserTabWeb::openTab(const QString& address)
{
    WebViewModelValues values;
    values.url = QUrl(address);
    browser().addTab(std::make_unique<WebViewModel>(values));
    return tabAt(int(browser().webViewTabs().size()) - 1);
}

platform::WebView* TstBrowserTabWeb::viewOf(WebViewTab* tab)
{
    if (!tab || !QTest::qWaitFor([tab] { return tab->controller() != nullptr; }, 10000))
        return nullptr;
    return tab->controller();
}

bool TstBrowserTabWeb::waitForTitle(platform::WebView* view, const QString& title)
{
    return QTest::qWaitFor([&] { return view && view->title() == title; }, 20000);
}

void TstBrowserTabWeb::windowOpenAddsTheCurrentTab()
{
    platform::WebView* first = viewOf(openTab(at(u"/demo/vle/index.html"_s)));
    QVERIFY(waitForTitle(first, u"Learning environment"_s));
    run(first, u"document.getElementById('openWindow').click(); 1"_s);
    QTRY_COMPARE_WITH_TIMEOUT(browser().webViewTabs().size(), 2, 10000);
    QCOMPARE(browser().currentTabIndex(), 1);
    WebViewTab* second = tabAt(1);
    QVERIFY(second->model()->windowId());
    platform::WebView* view = viewOf(second);
    QVERIFY(waitForTitle(view, u"VLE window"_s));
    // The current-tab record follows the new tab.
    QTRY_COMPARE(browser().currentWebViewModel().url().value_or(QUrl()), QUrl(at(u"/demo/vle/window.html"_s)));
    QTRY_COMPARE(browser().currentWebViewModel().title().value_or(QString()), u"VLE window"_s);
}

void TstBrowserTabWeb::selfClosingPageClosesItsTabOnce()
{
    WebViewTab* first = openTab(at(u"/demo/vle/index.html"_s));
    platform::WebView* view = viewOf(first);
    QVERIFY(waitForTitle(view, u"Learning environment"_s));
    // A third tab behind, which a second close must not take.
    openTab(at(u"/demo/vle/window.html"_s));
    browser().showTab(0);
    run(view, u"window.open('/demo/vle/closing.html'); 1"_s);
    QTRY_COMPARE_WITH_TIMEOUT(browser().webViewTabs().size(), 3, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(browser().webViewTabs().size(), 2, 20000);
    QTest::qWait(300); // the second close request, had it counted, would take a tab now
    QCOMPARE(browser().webViewTabs().size(), 2);
    QCOMPARE(tabAt(0), first);
}

void TstBrowserTabWeb::failedAddressShownAsText()
{
    const QString address = u"http://127.0.0.1:%1/<b>bold</b>"_s.arg(closedPort());
    WebViewTab* tab = openTab(address);
    platform::WebView* view = viewOf(tab);
    QTRY_VERIFY_WITH_TIMEOUT(
        text(view, u"document.body ? document.body.innerText : ''"_s).contains(u"Website not available"_s), 20000);
    const QString shown = text(view, u"document.body.innerText"_s);
    QVERIFY2(shown.contains(u"Could not load web pages at http://127.0.0.1:"_s), qPrintable(shown));
    QVERIFY2(shown.contains(u"/<b>bold</b> because:"_s), qPrintable(shown));
    // The page's text is on the screen, not a blank view.
    const QImage errorShown
        = screen::waitForImage(*tab, [](const QImage& image) { return screen::pixelsOf(image, Qt::black, 60) >= 200; });
    QVERIFY2(screen::pixelsOf(errorShown, Qt::black, 60) >= 200, qPrintable(screen::commonColours(errorShown)));
    QVERIFY(screen::saveScreenshot(*tab, u"browser_tab_error_page"_s));
    QCOMPARE(text(view, u"String(document.querySelectorAll('b').length)"_s), u"0"_s);
    QVERIFY(!tab->model()->isSecure());
    // The switcher's card: the failed address as its title, and a picture of the error page as the
    // tab shows it when the switcher opens over it.
    QCOMPARE(tab->model()->title().value_or(QString()), address);
    tab->pictureForTheSwitcher();
    QVERIFY(tab->model()->screenshot());
    const QImage card = QImage::fromData(*tab->model()->screenshot(), "JPG");
    QVERIFY2(screen::pixelsOf(card, Qt::black, 90) >= 100, qPrintable(screen::commonColours(card)));
}

// A tab that goes out of sight as its load ends (another tab comes) draws nothing more, and a
// hidden view pictures a blank: its card keeps no picture rather than a blank one.
void TstBrowserTabWeb::tabHiddenAsItsLoadEndsKeepsNoPicture()
{
    WebViewTab* tab = openTab(at(u"/demo/vle/index.html"_s));
    QVERIFY(viewOf(tab));
    auto* picture = tab->findChild<SwitcherPicture*>();
    QVERIFY(picture);
    WebViewModel* model = tab->model();
    QMetaObject::Connection hideOnLoad = connect(model, &WebViewModel::changed, tab, [model, tab] {
        if (model->loaded())
            tab->hide();
    });
    QTRY_VERIFY_WITH_TIMEOUT(tab->isHidden(), 20000);
    disconnect(hideOnLoad);
    // The picture the load's end asked for falls due (hidden, the view draws no frame: at the
    // bound), and the tab deals with it.
    QTRY_VERIFY_WITH_TIMEOUT(!picture->waiting(), 10000);
    QVERIFY2(!model->screenshot(),
        qPrintable(screen::commonColours(QImage::fromData(model->screenshot().value_or(QByteArray()), "JPG"))));
}

void TstBrowserTabWeb::selfSignedCertificateNotLoaded()
{
    const std::optional<StubTlsIdentity> identity = makeSelfSignedIdentity(m_archive.path());
    QVERIFY(identity);
    BackendStub tls;
    QVERIFY(tls.listenLocalTls(identity->certificate, identity->key) != 0);
    tls.serveHtml(u"/secret.html"_s, u"<title>Secret</title><p>secret</p>"_s);
    WebViewTab* tab = openTab(tls.origin() + u"/secret.html"_s);
    platform::WebView* view = viewOf(tab);
    QVERIFY(view);
    QTRY_VERIFY_WITH_TIMEOUT(!tab->model()->isSecure() && browser().currentWebViewModel().tabIndex() == 0
            && !browser().currentWebViewModel().isSecure() && tab->model()->progress() >= 1.0,
        20000);
    QTest::qWait(200);
    QVERIFY(requestsAt(tls, u"/secret.html"_s).isEmpty());
    QVERIFY(view->title() != u"Secret"_s);
}

void TstBrowserTabWeb::logIn()
{
    WebViewTab* tab = openTab(at(u"/demo/vle/protected.html"_s));
    platform::WebView* view = viewOf(tab);
    HttpAuthDialog* dialog = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = m_shell.window->findChild<HttpAuthDialog*>()), 20000);
    QVERIFY(dialog->findChild<QLabel*>(u"httpAuthHost"_s)->text().contains(u"127.0.0.1"_s));
    dialog->findChild<QLineEdit*>(u"httpAuthUserName"_s)->setText(u"  student "_s);
    dialog->findChild<QLineEdit*>(u"httpAuthPassword"_s)->setText(u"wrong"_s);
    QCOMPARE(dialog->findChild<QLineEdit*>(u"httpAuthPassword"_s)->echoMode(), QLineEdit::Password);
    QTest::qWait(300); // the dialog's entry
    QVERIFY(screen::saveScreenshot(*dialog, u"browser_tab_log_in"_s));
    QTest::mouseClick(dialog->findChild<QPushButton*>(u"httpAuthOk"_s), Qt::LeftButton);
    // Refused: the second dialog starts with what was typed.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_shell.window->findChild<HttpAuthDialog*>() && m_shell.window->findChild<HttpAuthDialog*>() != dialog, 20000);
    dialog = m_shell.window->findChild<HttpAuthDialog*>();
    QCOMPARE(dialog->findChild<QLineEdit*>(u"httpAuthUserName"_s)->text(), u"  student "_s);
    dialog->findChild<QLineEdit*>(u"httpAuthPassword"_s)->setText(QString::fromLatin1(LearningEnvironment::password));
    QTest::mouseClick(dialog->findChild<QPushButton*>(u"httpAuthOk"_s), Qt::LeftButton);
    QVERIFY(waitForTitle(view, u"Protected"_s));
    const QList<RecordedRequest> asked = requestsAt(m_shell.stub, u"/demo/vle/protected.html"_s);
    QVERIFY(!asked.isEmpty());
    // The user name went out trimmed.
    const QByteArray pair = QByteArray("student:") + LearningEnvironment::password;
    QCOMPARE(asked.last().header("Authorization"), "Basic " + pair.toBase64());
}

void TstBrowserTabWeb::logInCancelled()
{
    WebViewTab* tab = openTab(at(u"/demo/vle/protected.html"_s));
    platform::WebView* view = viewOf(tab);
    HttpAuthDialog* dialog = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = m_shell.window->findChild<HttpAuthDialog*>()), 20000);
    QTest::mouseClick(dialog->findChild<QPushButton*>(u"httpAuthCancel"_s), Qt::LeftButton);
    QTRY_VERIFY(!m_shell.window->findChild<HttpAuthDialog*>());
    QTest::qWait(500);
    // A cancelled log-in is no failure: no error page, no second dialog.
    QVERIFY(!text(view, u"document.body ? document.body.innerText : ''"_s).contains(u"Website not available"_s));
    QVERIFY(!m_shell.window->findChild<HttpAuthDialog*>());
    QVERIFY(view->title() != u"Protected"_s);
}

void TstBrowserTabWeb::settingsReachANewView()
{
    // A tab back from the record, with settings of its own.
    QJsonObject stored { { u"AutoLoadImages"_s, false }, { u"JavascriptEnabled"_s, false } };
    WebViewModelValues values;
    values.url = QUrl(at(u"/demo/vle/window.html"_s));
    values.settings = stored;
    browser().addTab(std::make_unique<WebViewModel>(values));
    WebViewTab* tab = tabAt(int(browser().webViewTabs().size()) - 1);
    platform::WebView* view = viewOf(tab);
    const QJsonObject applied = view->engineSettings();
    QCOMPARE(applied.value(u"AutoLoadImages"_s).toBool(true), false);
    // The browser's own rows stand over the stored ones.
    QCOMPARE(applied.value(u"JavascriptEnabled"_s).toBool(), true);
    QCOMPARE(applied.value(u"ErrorPageEnabled"_s).toBool(true), false);
    QCOMPARE(applied.value(u"LocalContentCanAccessRemoteUrls"_s).toBool(true), false);
    QCOMPARE(tab->model()->settings().value_or(QJsonObject()), applied);
    QVERIFY(waitForTitle(view, u"VLE window"_s));
    QCOMPARE(text(view, u"navigator.userAgent"_s), WebViewTab::userAgent());
}

// Tab moves between the page's fields (the app's reading-order Tab is installed, as in the app);
// Ctrl+R and Meta+R reload the page.
void TstBrowserTabWeb::keysReachThePage()
{
    new platform::ReadingOrderFocus(m_shell.window.get());
    WebViewTab* tab = openTab(at(u"/demo/vle/index.html"_s));
    platform::WebView* view = viewOf(tab);
    QVERIFY(waitForTitle(view, u"Learning environment"_s));
    // The engine's native windows may take the activation from the test's window.
    m_shell.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_shell.window.get()));
    view->setFocus();
    QTRY_VERIFY2(QApplication::focusWidget()
            && (QApplication::focusWidget() == view || view->isAncestorOf(QApplication::focusWidget())),
        qPrintable(u"focus in %1, active window %2"_s.arg(QApplication::focusWidget()
                ? QString::fromLatin1(QApplication::focusWidget()->metaObject()->className())
                : u"none"_s,
            QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : u"none"_s)));
    run(view, u"document.getElementById('first').focus(); 1"_s);
    QTRY_COMPARE(text(view, u"document.activeElement.id"_s), u"first"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE(text(view, u"document.activeElement.id"_s), u"second"_s);
    QVERIFY(QApplication::focusWidget() == view || view->isAncestorOf(QApplication::focusWidget()));

    for (const QKeyCombination keys : { Qt::CTRL | Qt::Key_R, Qt::META | Qt::Key_R }) {
        const qsizetype before = requestsAt(m_shell.stub, u"/demo/vle/index.html"_s).size();
        QTest::keyClick(QApplication::focusWidget(), keys.key(), keys.keyboardModifiers());
        QTRY_COMPARE_WITH_TIMEOUT(requestsAt(m_shell.stub, u"/demo/vle/index.html"_s).size(), before + 1, 10000);
        QVERIFY(waitForTitle(view, u"Learning environment"_s));
    }
}

void TstBrowserTabWeb::logoutLinkLeavesForTheDashboard()
{
    // The browser shows in the VLE tab.
    DashboardProvider& dashboard = AppProvider::registry().of<DashboardProvider>();
    dashboard.setIndex(DashboardTab::Vle);
    platform::WebView* view = viewOf(openTab(at(u"/demo/vle/index.html"_s)));
    QVERIFY(waitForTitle(view, u"Learning environment"_s));
    m_shell.stub.clearRequests();
    run(view, u"document.getElementById('logout').click(); 1"_s);
    DashboardPage* page = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        m_shell.nav->currentRoute() && (page = qobject_cast<DashboardPage*>(m_shell.nav->currentRoute()->widget())),
        10000);
    QCOMPARE(m_shell.nav->routeNames().size(), 1);
    // On Home, not on the VLE tab (whose face check would start again at once).
    QCOMPARE(dashboard.selectedIndex(), int(DashboardTab::Home));
    QVERIFY(qobject_cast<HomePage*>(page->body()));
    QVERIFY(browser().webViewTabs().isEmpty());
    QCOMPARE(browser().currentTabIndex(), -1);
    // The record written holds no tab.
    QTRY_VERIFY_WITH_TIMEOUT(platform::PreferenceStore::instance().contains(u"browser"_s), 5000);
    const QJsonObject saved = QJsonDocument::fromJson(
        platform::PreferenceStore::instance().getString(u"browser"_s).value_or(QString()).toUtf8())
                                  .object();
    QCOMPARE(saved.value(u"webViewTabs"_s).toArray().size(), 0);
    QCOMPARE(saved.value(u"currentTabIndex"_s).toInt(), -1);
}

void TstBrowserTabWeb::refusedLinkLeavesTheTab_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("hasHandler");
    QTest::addColumn<bool>("agree");
    QTest::newRow("mail, opened elsewhere") << u"mail"_s << true << true;
    QTest::newRow("mail, not opened") << u"mail"_s << true << false;
    QTest::newRow("mail without a program for it") << u"mail"_s << false << false;
    QTest::newRow("a file outside the archive folder") << u"outside"_s << false << false;
}

// A saved page of the archive folder (which counts as secure) with a mail link and a link to a
// file elsewhere on the disk: neither is shown, and the tab, its record and the page's console
// lines and resources stay as the page left them.
void TstBrowserTabWeb::refusedLinkLeavesTheTab()
{
    QFETCH(QString, link);
    QFETCH(bool, hasHandler);
    QFETCH(bool, agree);
    QTemporaryDir elsewhere;
    QFile outside(elsewhere.filePath(u"notes.html"_s));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.write("<title>Notes</title><p>not the browser's</p>");
    outside.close();
    QFile saved(m_archive.filePath(u"saved.html"_s));
    QVERIFY(saved.open(QIODevice::WriteOnly | QIODevice::Truncate));
    saved.write(u"<title>Saved page</title><h1>Saved</h1>"
                "<a id=\"mail\" href=\"mailto:registrar@velmora.example\">Write to the registrar</a>"
                "<a id=\"outside\" href=\"%1\">Notes</a><script>console.log('page ready');</script>"_s
                    .arg(QUrl::fromLocalFile(outside.fileName()).toString(QUrl::FullyEncoded))
                    .toUtf8());
    saved.close();
    m_launcher->setCanOpen(hasHandler);

    WebViewTab* tab = openTab(QUrl::fromLocalFile(saved.fileName()).toString());
    platform::WebView* view = viewOf(tab);
    QVERIFY(waitForTitle(view, u"Saved page"_s));
    // Loaded, with its console line and the switcher's picture.
    QTRY_VERIFY_WITH_TIMEOUT(
        tab->model()->loaded() && !tab->model()->javaScriptConsoleResults().isEmpty() && tab->model()->screenshot(),
        10000);
    const std::optional<QUrl> url = tab->model()->url();
    QVERIFY(tab->model()->isSecure());
    const QList<LoadedResource> resources = tab->model()->loadedResources();
    QVERIFY(!resources.isEmpty());
    const qsizetype consoleLines = tab->model()->javaScriptConsoleResults().size();
    const QJsonObject record = writtenRecord(browser());

    QList<platform::WebLoadingInfo> steps;
    connect(view, &platform::WebView::loadingChanged, tab,
        [&steps](const platform::WebLoadingInfo& info) { steps << info; });
    run(view, u"document.getElementById('%1').click(); 1"_s.arg(link));
    // The engine reports a load for the refused navigation, and its end.
    QTRY_VERIFY_WITH_TIMEOUT(
        !steps.isEmpty() && steps.last().status != platform::WebLoadingInfo::Status::Started, 10000);
    if (link == u"mail"_s && hasHandler) {
        const QString answer = agree ? u"openExternalDialogYes"_s : u"openExternalDialogNo"_s;
        QPushButton* button = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((button = m_shell.window->findChild<QPushButton*>(answer)), 10000);
        // The question names what would be opened.
        const auto* question = m_shell.window->findChild<QLabel*>(u"alertDialogContent"_s);
        QVERIFY(question);
        QCOMPARE(question->text(), u"Open this link in another application?\nmailto:registrar@velmora.example"_s);
        QTest::qWait(300); // the dialog's entry
        QVERIFY(
            screen::saveScreenshot(*platform::DialogOverlay::of(button)->dialog(), u"browser_tab_open_elsewhere"_s));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(!m_shell.window->findChild<QPushButton*>(answer));
    } else if (link == u"mail"_s) {
        QTRY_VERIFY_WITH_TIMEOUT(platform::SnackBar::current(tab), 10000);
        QCOMPARE(platform::SnackBar::current(tab)->message(), u"No application on this computer opens mailto: links"_s);
    }
    if (agree)
        QTRY_COMPARE(m_launcher->launched(), QList<QUrl> { QUrl(u"mailto:registrar@velmora.example"_s) });
    // Round trips through the page: whatever the refused load's end set off in the tab has run.
    QCOMPARE(run(view, u"document.title"_s), QVariant(u"Saved page"_s));
    QCOMPARE(run(view, u"document.title"_s), QVariant(u"Saved page"_s));
    QTest::qWait(0);

    if (!agree)
        QVERIFY(m_launcher->launched().isEmpty());
    QVERIFY(!m_shell.window->findChild<QPushButton*>(u"openExternalDialogYes"_s));
    if (link != u"mail"_s || hasHandler)
        QVERIFY(!platform::SnackBar::current(tab));
    QCOMPARE(view->url(), QUrl::fromLocalFile(saved.fileName()));
    QCOMPARE(tab->model()->url(), url);
    QVERIFY(tab->model()->isSecure());
    QVERIFY(tab->model()->loaded());
    QCOMPARE(tab->model()->javaScriptConsoleResults().size(), consoleLines);
    // What the page had loaded is still listed (it may ask for its icon once more).
    QVERIFY(tab->model()->loadedResources().size() >= resources.size());
    for (qsizetype i = 0; i < resources.size(); ++i)
        QCOMPARE(tab->model()->loadedResources().at(i).url, resources.at(i).url);
    QCOMPARE(browser().currentWebViewModel().url(), url);
    QCOMPARE(writtenRecord(browser()), record);
    QCOMPARE(browser().webViewTabs().size(), 1);
}

// A page that goes to another program's link five times in a row gets one question; what it asks
// while the question is open is refused (and logged), and once answered it may ask again.
void TstBrowserTabWeb::oneQuestionAtATime()
{
    LogCapture::install();
    LogCapture::clear();
    WebViewTab* tab = openTab(at(u"/demo/vle/index.html"_s));
    platform::WebView* view = viewOf(tab);
    QVERIFY(waitForTitle(view, u"Learning environment"_s));
    run(view,
        u"for (var i = 0; i < 5; ++i) setTimeout(function (n) { location.href = 'mailto:desk' + n"
        " + '@velmora.example'; }, i * 40, i); 1"_s);
    const QString refused = u"the tab's question about another program is still open"_s;
    QTRY_COMPARE_WITH_TIMEOUT(LogCapture::linesContaining({ refused }).size(), 4, 20000);
    QTest::qWait(0);
    QCOMPARE(m_shell.window->findChildren<QPushButton*>(u"openExternalDialogNo"_s).size(), 1);
    const auto* question = m_shell.window->findChild<QLabel*>(u"alertDialogContent"_s);
    QVERIFY(question);
    QCOMPARE(question->text(), u"Open this link in another application?\nmailto:desk0@velmora.example"_s);
    QTest::mouseClick(m_shell.window->findChild<QPushButton*>(u"openExternalDialogNo"_s), Qt::LeftButton);
    QTRY_VERIFY(!m_shell.window->findChild<QPushButton*>(u"openExternalDialogNo"_s));
    QVERIFY(m_launcher->launched().isEmpty());
    // Answered, the next link asks again.
    run(view, u"location.href = 'mailto:registrar@velmora.example'; 1"_s);
    QTRY_VERIFY_WITH_TIMEOUT(m_shell.window->findChild<QPushButton*>(u"openExternalDialogYes"_s), 10000);
    QTest::mouseClick(m_shell.window->findChild<QPushButton*>(u"openExternalDialogYes"_s), Qt::LeftButton);
    QTRY_COMPARE(m_launcher->launched(), QList<QUrl> { QUrl(u"mailto:registrar@velmora.example"_s) });
    QCOMPARE(LogCapture::linesContaining({ refused }).size(), 4);
}

// A page the page makes itself ("blob:") shows in its tab like any other (its file downloads
// like any other too, in downloads()).
void TstBrowserTabWeb::pageMadeDocuments()
{
    WebViewTab* tab = openTab(at(u"/demo/vle/index.html"_s));
    platform::WebView* view = viewOf(tab);
    QVERIFY(waitForTitle(view, u"Learning environment"_s));
    run(view, u"document.getElementById('madePage').click(); 1"_s);
    QVERIFY(waitForTitle(view, u"Made here"_s));
    QCOMPARE(view->url().scheme(), u"blob"_s);
    QTRY_COMPARE(tab->model()->url().value_or(QUrl()).scheme(), u"blob"_s);
    QVERIFY(!platform::SnackBar::current(tab));
    // The page's own green is on the screen.
    const QImage shown = screen::waitForImage(
        *tab, [](const QImage& image) { return screen::pixelsOf(image, QColor(0x2e7d32), 30) >= 5000; });
    QVERIFY2(screen::pixelsOf(shown, QColor(0x2e7d32), 30) >= 5000, qPrintable(screen::commonColours(shown)));
}

void TstBrowserTabWeb::downloads_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("failure"); // empty: the file comes
    QTest::addColumn<bool>("fromThePage"); // a link of the page, else the tab asked directly
    QTest::addColumn<QString>("kept"); // the copy's name in the documents folder
    QTest::addColumn<QByteArray>("content"); // empty: the report's
    QTest::newRow("with the session's cookie") << u"report"_s << QString() << true << u"report.pdf"_s << QByteArray();
    QTest::newRow("a name with a blank") << u"spaced"_s << QString() << true << u"my report.pdf"_s << QByteArray();
    QTest::newRow("the server's name") << u"named"_s << QString() << true << u"résumé.pdf"_s << QByteArray();
    // Only the engine reads what the page made; its name loses the ':' that Windows keeps out.
    QTest::newRow("a document the page made")
        << u"madeFile"_s << QString() << true << u"notes week 3.txt"_s << QByteArray("notes made by the page");
    // The engine itself follows the redirect before it reports a download: the tab is asked for the
    // first address, as a page's download that is redirected on the way.
    QTest::newRow("redirect to another host carries no cookie")
        << u"elsewhere"_s << u"Failed to download file: the server answered 403 Forbidden"_s << false << QString()
        << QByteArray();
    QTest::newRow("missing") << u"missing"_s << u"Failed to download file: the server answered 404 Not Found"_s << true
                             << QString() << QByteArray();
}

void TstBrowserTabWeb::downloads()
{
    QFETCH(QString, link);
    QFETCH(QString, failure);
    QFETCH(bool, fromThePage);
    QFETCH(QString, kept);
    QFETCH(QByteArray, content);
    if (content.isEmpty())
        content = LearningEnvironment::report();
    const QString extension = QFileInfo(kept).suffix();
    const QString chosen = m_archive.filePath(u"saved."_s + (extension.isEmpty() ? u"pdf"_s : extension));
    QFile::remove(chosen);
    m_dialogs->answerPath(chosen);
    WebViewTab* tab = openTab(at(u"/demo/vle/index.html"_s));
    platform::WebView* view = viewOf(tab);
    QVERIFY(waitForTitle(view, u"Learning environment"_s));
    QCOMPARE(tab->downloads().getCookiesForUri(QUrl(at(u"/demo/vle/report.pdf"_s))).size(), 1);
    m_shell.stub.clearRequests();
    if (fromThePage)
        run(view, u"document.getElementById('%1').click(); 1"_s.arg(link));
    else
        tab->downloads().downloadFile(at(u"/demo/vle/%1.pdf"_s.arg(link)));

    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (failure.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(m_dialogs->requests().size(), 1, 20000);
        const platform::FileDialogOptions& offered = m_dialogs->requests().first().options;
        QVERIFY2(offered.suggestedName.startsWith(u"Turnitin_report_file_"_s), qPrintable(offered.suggestedName));
        QVERIFY(offered.suggestedName.endsWith(u'.' + extension));
        QCOMPARE(offered.extensions, QStringList { extension });
        QTRY_VERIFY(QFile::exists(chosen));
        QFile saved(chosen);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), content);
        QCOMPARE(QDir(documents).entryList(QDir::Files), QStringList { kept });
        QFile copy(QDir(documents).filePath(kept));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), content);
        QVERIFY(!platform::SnackBar::current(tab));
        if (link == u"report"_s) {
            // One fetch served both, with the cookie the page got.
            const QList<RecordedRequest> fetched = requestsAt(m_shell.stub, u"/demo/vle/report.pdf"_s);
            QVERIFY(!fetched.isEmpty());
            QVERIFY(fetched.last().header("Cookie").contains(LearningEnvironment::cookieName));
        }
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(platform::SnackBar::current(tab), 20000);
        QCOMPARE(platform::SnackBar::current(tab)->message(), failure);
        QVERIFY(m_dialogs->requests().isEmpty());
        for (const RecordedRequest& r : requestsAt(m_shell.stub, u"/demo/vle/report.pdf"_s))
            QVERIFY(!r.header("Cookie").contains(LearningEnvironment::cookieName));
        if (!fromThePage) {
            const QList<RecordedRequest> first = requestsAt(m_shell.stub, u"/demo/vle/elsewhere.pdf"_s);
            QCOMPARE(first.size(), 1);
            QVERIFY(first.first().header("Cookie").contains(LearningEnvironment::cookieName));
            QCOMPARE(requestsAt(m_shell.stub, u"/demo/vle/report.pdf"_s).size(), 1);
        }
    }
}

// A file already in the documents folder is never replaced; a cancelled dialog keeps the copy.
void TstBrowserTabWeb::secondDownloadKeepsTheFirst()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(documents);
    QFile mine(QDir(documents).filePath(u"report.pdf"_s));
    QVERIFY(mine.open(QIODevice::WriteOnly));
    mine.write("the student's own file");
    mine.close();
    m_dialogs->answerCancel();
    WebViewTab* tab = openTab(at(u"/demo/vle/index.html"_s));
    platform::WebView* view = viewOf(tab);
    QVERIFY(waitForTitle(view, u"Learning environment"_s));
    run(view, u"document.getElementById('report').click(); 1"_s);
    QTRY_COMPARE_WITH_TIMEOUT(m_dialogs->requests().size(), 1, 20000);
    QFile first(QDir(documents).filePath(u"report.pdf"_s));
    QVERIFY(first.open(QIODevice::ReadOnly));
    QCOMPARE(first.readAll(), QByteArray("the student's own file"));
    QFile copy(QDir(documents).filePath(u"report (1).pdf"_s));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), LearningEnvironment::report());
}

// A download still on its way when the student logs out is neither kept nor offered to whoever
// signs in next; a download of the new session comes as usual.
void TstBrowserTabWeb::downloadOnItsWayAtALogoutEndsThere()
{
    m_shell.stub.setPathHandler(u"/demo/vle/slow.pdf"_s, [](const RecordedRequest&) {
        return held(StubAnswer::raw(LearningEnvironment::report(), 200, "application/pdf"));
    });
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    m_dialogs->answerCancel();
    WebViewTab* tab = openTab(at(u"/demo/vle/index.html"_s));
    QVERIFY(waitForTitle(viewOf(tab), u"Learning environment"_s));
    tab->downloads().downloadFile(at(u"/demo/vle/slow.pdf"_s));
    QTRY_COMPARE_WITH_TIMEOUT(m_shell.stub.heldCount(), 1, 20000);
    SessionGeneration::advance();
    QCOMPARE(m_shell.stub.releaseHeld(), 1);
    // The next session's download, asked after the old one's answer has been sent.
    tab->downloads().downloadFile(at(u"/demo/vle/my%20report.pdf"_s));
    QTRY_COMPARE_WITH_TIMEOUT(m_dialogs->requests().size(), 1, 20000);
    QCOMPARE(QDir(documents).entryList(QDir::Files), QStringList { u"my report.pdf"_s });
    QVERIFY(!platform::SnackBar::current(tab));
}

QTEST_MAIN(TstBrowserTabWeb)
#include "tst_browser_tab_web.moc"
