#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QNetworkCookieJar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QRegularExpression>
#include <QWebEngineView>
#include <QWindow>

#include <chrono>
#include <memory>

#include "backend_stub.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/web_view.h"
#include "screen_capture.h"
#include "web_view_support.h"
#include "platform/ui/focus_traversal.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(platform::WebConsoleLevel)
Q_DECLARE_METATYPE(platform::WebPermission)

namespace {

constexpr int kWait = 20000;

using webtest::loaded;
using webtest::page;
using webtest::run;

QByteArray basic(const QString& user, const QString& password)
{
    return "Basic " + (user + u':' + password).toUtf8().toBase64();
}

// Goes to `address` as a click on a link would; the engine lets no web page link to a file, so a
// file is loaded instead. False when the page did not run the click.
bool goTo(platform::WebView* view, const QString& address)
{
    if (address.startsWith(u"file:"_s)) {
        view->load(QUrl(address));
        return true;
    }
    return run(view,
        u"var a = document.createElement('a'); a.href = %1; document.body.appendChild(a); a.click(); 1"_s.arg(
            u"'"_s + address + u"'"_s))
        .has_value();
}

// Stands in for the desktop's handler of a scheme while it exists: what the engine hands over to
// another program arrives here.
class DesktopHandler final : public QObject {
    Q_OBJECT
public:
    explicit DesktopHandler(QString scheme)
        : m_scheme(std::move(scheme))
    {
        QDesktopServices::setUrlHandler(m_scheme, this, "open");
    }
    ~DesktopHandler() override { QDesktopServices::unsetUrlHandler(m_scheme); }
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }

private:
    QString m_scheme;
};

}

// What the web view reports of its pages and decides for them, in the real engine.
class TstWebAdapter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void navigationDecision_data();
    void navigationDecision();
    void ownersDecisionIsTheOnlyOne_data();
    void ownersDecisionIsTheOnlyOne();
    void ownContentIsNotFiltered();
    void framesAreDecidedToo();
    void loadStepsCarryTheError();
    void consoleLevels_data();
    void consoleLevels();
    void requestsReportedAndFiltered();
    void newWindowAdoptedById();
    void windowClosedOnce();
    void selfSignedCertificateRefused();
    void logInAnsweredFromTheRememberedPair();
    void downloadsGoToTheirOwnView();
    void cookieMirrorFollowsTheEngine();
    void tabStaysInThePage();
    void settingsByNameIntoANewView();
    void screenshotShowsThePage();
    void loadedPageShowingNothingIsShownAgain();
    void permissionAskedOfTheOwner();

private:
    platform::WebView* makeView(
        QWidget* parent = nullptr, platform::WebEnvironment environment = platform::WebEnvironment::Session);
    QUrl at(const QString& path) const { return QUrl(m_stub.origin() + path); }
    // Writes archive/saved.html and, beside the folder, outside.html, and turns a row's short form
    // into its address: "/..." of the stub, "@archive/..." in the archive folder, "@outside" the page
    // beside it. Gives the archive folder.
    QString localPages(QString* address) const;

    BackendStub m_stub;
    QTemporaryDir m_temp;
    std::vector<std::unique_ptr<QWidget>> m_windows;
};

platform::WebView* TstWebAdapter::makeView(QWidget* parent, platform::WebEnvironment environment)
{
    platform::WebView* view = platform::ModuleLoader::webViewFactory()->createWebView(parent, environment);
    if (!parent) {
        view->resize(800, 600);
        view->show();
        m_windows.emplace_back(view);
    }
    return view;
}

QString TstWebAdapter::localPages(QString* address) const
{
    QString archive = m_temp.filePath(u"archive"_s);
    QDir().mkpath(archive);
    const QString outside = m_temp.filePath(u"outside.html"_s);
    const QList<std::pair<QString, QString>> pages { { archive + u"/saved.html"_s, u"Saved"_s },
        { outside, u"Outside"_s } };
    for (const auto& [path, title] : pages) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(page(title, title.toLower()).toUtf8());
    }
    if (address->startsWith(u'/'))
        *address = at(*address).toString(QUrl::FullyEncoded);
    else if (*address == u"@outside"_s)
        *address = QUrl::fromLocalFile(outside).toString(QUrl::FullyEncoded);
    else if (address->startsWith(u"@archive"_s))
        *address = u"file://"_s + archive + address->mid(8);
    return archive;
}

void TstWebAdapter::initTestCase()
{
    platform::ModuleLoader::setModuleDirectory(qEnvironmentVariable("VELMORA_BUILD_DIR") + u"/data/modules"_s);
    QVERIFY2(platform::ModuleLoader::webViewFactory(), qPrintable(platform::ModuleLoader::lastError()));
    QVERIFY(m_temp.isValid());
    QVERIFY(m_stub.listenLocal() != 0);
    m_stub.serveHtml(u"/pages/plain.html"_s, page(u"Plain"_s, u"<p id=\"p\">plain</p>"_s));
    m_stub.serveHtml(u"/pages/other.html"_s, page(u"Other"_s, u"<p>other</p>"_s));
    m_stub.serve(u"/pages/missing.html"_s, StubAnswer::raw(page(u"Gone"_s, u"gone"_s).toUtf8(), 404, "text/html"));
}

void TstWebAdapter::cleanup()
{
    m_windows.clear();
    m_stub.clearRequests();
}

void TstWebAdapter::navigationDecision_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("filterAsked");
    QTest::addColumn<bool>("external");
    QTest::addColumn<bool>("followed");

    QTest::newRow("web page") << u"/pages/other.html?x=%7E1"_s << true << false << true;
    QTest::newRow("e-mail") << u"mailto:office@velmora.example"_s << false << true << false;
    QTest::newRow("telephone") << u"tel:+4912345"_s << false << true << false;
    QTest::newRow("an app's link") << u"shop-app://offer/12"_s << false << true << false;
    QTest::newRow("file outside the folder") << u"file:///etc/hostname"_s << false << false << false;
    QTest::newRow("file climbing out") << u"@archive/../outside.html"_s << false << false << false;
    QTest::newRow("file in the folder") << u"@archive/saved.html"_s << true << false << true;
}

// Only web and the folder's own files reach the owner's filter; other schemes are refused and
// reported, and what the filter sees is the engine's own address text.
void TstWebAdapter::navigationDecision()
{
    QFETCH(QString, address);
    QFETCH(bool, filterAsked);
    QFETCH(bool, external);
    QFETCH(bool, followed);

    const QString archive = localPages(&address);

    platform::WebView* view = makeView();
    view->setFileFolder(archive);
    QList<platform::WebNavigation> asked;
    view->setNavigationFilter([&asked](const platform::WebNavigation& navigation) {
        asked << navigation;
        return true;
    });
    QVERIFY(loaded(view, at(u"/pages/plain.html"_s)));
    asked.clear();
    QSignalSpy externalSpy(view, &platform::WebView::externalUrlRequested);
    QSignalSpy finished(view, &platform::WebView::loadFinished);
    const bool isFile = address.startsWith(u"file:"_s);
    QVERIFY(goTo(view, address));
    if (followed) {
        // The answers may have come while the script ran: counted, not awaited anew.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWait);
        QCOMPARE(view->url().toString(QUrl::FullyEncoded), address);
    } else if (external) {
        QTRY_COMPARE_WITH_TIMEOUT(externalSpy.count(), 1, kWait);
        QCOMPARE(externalSpy.first().first().toUrl(), QUrl(address));
    }
    // A round trip through the page: anything the click started has been decided by now.
    QCOMPARE(run(view, u"document.title"_s), QVariant(followed ? view->title() : u"Plain"_s));
    QCOMPARE(asked.isEmpty(), !filterAsked);
    if (filterAsked) {
        QCOMPARE(asked.first().urlText, address);
        QVERIFY(asked.first().isMainFrame);
        QCOMPARE(asked.first().type,
            isFile ? platform::WebNavigation::Type::Typed : platform::WebNavigation::Type::LinkClicked);
    }
    if (!external)
        QCOMPARE(externalSpy.count(), 0);
    if (!followed)
        QCOMPARE(view->url(), at(u"/pages/plain.html"_s));
}

void TstWebAdapter::ownersDecisionIsTheOnlyOne_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("allow");
    QTest::addColumn<bool>("followed");

    QTest::newRow("web page, allowed") << u"/pages/other.html"_s << true << true;
    QTest::newRow("web page, refused") << u"/pages/other.html"_s << false << false;
    // Allowed, it is still not handed to another program: that is the owner's to do.
    QTest::newRow("e-mail, allowed") << u"mailto:office@velmora.example"_s << true << false;
    QTest::newRow("e-mail, refused") << u"mailto:office@velmora.example"_s << false << false;
    // What the view loads of the disk stays in the folder, whatever the owner says.
    QTest::newRow("file outside the folder, allowed") << u"@outside"_s << true << false;
    QTest::newRow("file in the folder, allowed") << u"@archive/saved.html"_s << true << true;
    QTest::newRow("file in the folder, refused") << u"@archive/saved.html"_s << false << false;
}

// With a decision of the owner's, the view asks it about every address once and obeys it; its own
// rules and the filter are not asked, and nothing is reported as another program's.
void TstWebAdapter::ownersDecisionIsTheOnlyOne()
{
    QFETCH(QString, address);
    QFETCH(bool, allow);
    QFETCH(bool, followed);

    const QString archive = localPages(&address);

    DesktopHandler desktop(u"mailto"_s);
    platform::WebView* view = makeView();
    view->setFileFolder(archive);
    int filtered = 0;
    view->setNavigationFilter([&filtered](const platform::WebNavigation&) {
        ++filtered;
        return false;
    });
    QList<QString> asked;
    view->setNavigationDecision([&asked, allow](const platform::WebNavigation& navigation) {
        asked << navigation.urlText;
        // The first page, which the case starts from.
        return allow || navigation.url.path().endsWith(u"plain.html"_s);
    });
    QVERIFY(loaded(view, at(u"/pages/plain.html"_s)));
    asked.clear();
    QSignalSpy externalSpy(view, &platform::WebView::externalUrlRequested);
    QList<platform::WebLoadingInfo> steps;
    connect(view, &platform::WebView::loadingChanged, this,
        [&steps](const platform::WebLoadingInfo& info) { steps << info; });
    QVERIFY(goTo(view, address));
    // Whatever the click started has ended, loaded or not.
    QTRY_VERIFY_WITH_TIMEOUT(
        !steps.isEmpty() && steps.last().status != platform::WebLoadingInfo::Status::Started, kWait);
    QVERIFY(run(view, u"1"_s)); // a round trip through the page
    QCOMPARE(asked, QList<QString> { address });
    QCOMPARE(filtered, 0);
    QCOMPARE(externalSpy.count(), 0);
    QVERIFY(desktop.opened.isEmpty());
    if (followed)
        QCOMPARE(view->url().toString(QUrl::FullyEncoded), address);
    else
        QVERIFY(view->title() != u"Outside"_s && view->title() != u"Other"_s && view->title() != u"Saved"_s);
}

// The view's own HTML is shown even when the filter lets nothing through.
void TstWebAdapter::ownContentIsNotFiltered()
{
    platform::WebView* view = makeView();
    int asked = 0;
    view->setNavigationFilter([&asked](const platform::WebNavigation&) {
        ++asked;
        return false;
    });
    QSignalSpy finished(view, &platform::WebView::loadFinished);
    view->setHtml(page(u"Own"_s, u"<p>own</p>"_s), at(u"/local/player"_s));
    QVERIFY(finished.wait(kWait));
    QCOMPARE(run(view, u"document.title"_s), QVariant(u"Own"_s));
    QCOMPARE(asked, 0);
    QVERIFY(!loaded(view, at(u"/pages/other.html"_s)) || view->title() != u"Other"_s);
    QCOMPARE(asked, 1);
}

void TstWebAdapter::framesAreDecidedToo()
{
    m_stub.serveHtml(u"/pages/framed.html"_s,
        page(u"Framed"_s, u"<iframe src=\"/pages/other.html\"></iframe><iframe src=\"/pages/plain.html\"></iframe>"_s));
    platform::WebView* view = makeView();
    QList<platform::WebNavigation> asked;
    view->setNavigationFilter([&asked](const platform::WebNavigation& navigation) {
        asked << navigation;
        return navigation.isMainFrame || !navigation.url.path().endsWith(u"other.html"_s);
    });
    QVERIFY(loaded(view, at(u"/pages/framed.html"_s)));
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 3, kWait);
    QVERIFY(asked.at(0).isMainFrame);
    QVERIFY(!asked.at(1).isMainFrame && !asked.at(2).isMainFrame);
    // The refused frame never asked the server.
    for (const RecordedRequest& r : m_stub.requests())
        QVERIFY2(r.path != u"/pages/other.html"_s, "a refused frame was loaded");
}

void TstWebAdapter::loadStepsCarryTheError()
{
    platform::WebView* view = makeView();
    QList<platform::WebLoadingInfo> steps;
    connect(view, &platform::WebView::loadingChanged, this,
        [&steps](const platform::WebLoadingInfo& info) { steps << info; });
    QVERIFY(loaded(view, at(u"/pages/plain.html"_s)));
    QCOMPARE(steps.size(), 2);
    QCOMPARE(steps.at(0).status, platform::WebLoadingInfo::Status::Started);
    QCOMPARE(steps.at(1).status, platform::WebLoadingInfo::Status::Succeeded);
    steps.clear();
    QVERIFY(!loaded(view, at(u"/pages/missing.html"_s)));
    QCOMPARE(steps.last().status, platform::WebLoadingInfo::Status::Failed);
    QCOMPARE(steps.last().errorDomain, platform::WebLoadingInfo::ErrorDomain::HttpStatus);
    QCOMPARE(steps.last().httpStatus, 404);
    QVERIFY(!steps.last().isCancellation());
    steps.clear();
    // Refused by the filter: a cancellation, which is no failure to show.
    view->setNavigationFilter([](const platform::WebNavigation&) { return false; });
    QSignalSpy failed(view, &platform::WebView::loadingChanged);
    view->load(at(u"/pages/other.html"_s));
    QTRY_VERIFY_WITH_TIMEOUT(
        !steps.isEmpty() && steps.last().status != platform::WebLoadingInfo::Status::Started, kWait);
    QCOMPARE(steps.last().status, platform::WebLoadingInfo::Status::Stopped);
    QVERIFY(steps.last().isCancellation());
}

void TstWebAdapter::consoleLevels_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<platform::WebConsoleLevel>("level");
    QTest::newRow("log") << u"log"_s << platform::WebConsoleLevel::Info;
    QTest::newRow("debug") << u"debug"_s << platform::WebConsoleLevel::Info;
    QTest::newRow("info") << u"info"_s << platform::WebConsoleLevel::Info;
    QTest::newRow("warn") << u"warn"_s << platform::WebConsoleLevel::Warning;
    QTest::newRow("error") << u"error"_s << platform::WebConsoleLevel::Error;
}

void TstWebAdapter::consoleLevels()
{
    QFETCH(QString, call);
    QFETCH(platform::WebConsoleLevel, level);
    m_stub.serveHtml(
        u"/pages/console-"_s + call, page(u"Console"_s, u"<script>console.%1('said <b>' + 42);</script>"_s.arg(call)));
    platform::WebView* view = makeView();
    QSignalSpy said(view, &platform::WebView::consoleMessage);
    QVERIFY(loaded(view, at(u"/pages/console-"_s + call)));
    QTRY_COMPARE_WITH_TIMEOUT(said.count(), 1, kWait);
    QCOMPARE(said.first().at(0).value<platform::WebConsoleLevel>(), level);
    QCOMPARE(said.first().at(1).toString(), u"said <b>42"_s);
    QCOMPARE(said.first().at(2).toInt(), 1);
}

void TstWebAdapter::requestsReportedAndFiltered()
{
    m_stub.serveBytes(u"/res/dot.png"_s,
        QByteArray::fromBase64(
            "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="),
        "image/png");
    m_stub.serveBytes(u"/res/blocked.js"_s, "document.title = 'ran';", "text/javascript");
    m_stub.serveHtml(u"/pages/resources.html"_s,
        page(u"Resources"_s, u"<img src=\"/res/dot.png\"><script src=\"/res/blocked.js\"></script>"_s));
    platform::WebView* view = makeView();
    QList<platform::WebResourceRequest> seen;
    connect(view, &platform::WebView::resourceRequested, this,
        [&seen](const platform::WebResourceRequest& request) { seen << request; });
    view->setRequestFilter([](const platform::WebResourceRequest& r) { return !r.url.path().endsWith(u".js"_s); });
    QVERIFY(loaded(view, at(u"/pages/resources.html"_s)));
    QHash<QString, QString> types;
    for (const platform::WebResourceRequest& r : seen) {
        types.insert(r.url.path(), r.resourceType);
        QCOMPARE(r.firstPartyUrl, at(u"/pages/resources.html"_s));
        QVERIFY(r.startTime >= 0);
    }
    QCOMPARE(types.value(u"/pages/resources.html"_s), u"mainFrame"_s);
    QCOMPARE(types.value(u"/res/dot.png"_s), u"image"_s);
    QCOMPARE(types.value(u"/res/blocked.js"_s), u"script"_s);
    QCOMPARE(view->title(), u"Resources"_s);
    for (const RecordedRequest& r : m_stub.requests())
        QVERIFY2(r.path != u"/res/blocked.js"_s, "a blocked request reached the server");
}

// window.open: the owner accepts, a second view adopts the window by its id and shows the page
// the script asked for; a window nobody accepts opens nowhere.
void TstWebAdapter::newWindowAdoptedById()
{
    platform::WebView* opener = makeView();
    platform::WebViewSettings settings;
    settings.scriptsCanOpenWindows = true;
    opener->setSettings(settings);
    QVERIFY(loaded(opener, at(u"/pages/plain.html"_s)));
    QList<qint64> ids;
    bool accept = true;
    connect(opener, &platform::WebView::windowRequested, this, [&](platform::WebWindowRequest& request) {
        ids << request.windowId;
        if (accept)
            request.accept();
    });
    QSignalSpy plain(opener, &platform::WebView::newWindowRequested);
    QVERIFY(run(opener, u"window.open('/pages/other.html'); 1"_s));
    QTRY_COMPARE_WITH_TIMEOUT(ids.size(), 1, kWait);
    QCOMPARE(plain.count(), 1);
    QCOMPARE(plain.first().first().toUrl(), at(u"/pages/other.html"_s));

    platform::WebView* adopter = makeView();
    QVERIFY(adopter->adoptWindow(ids.first()));
    QTRY_COMPARE_WITH_TIMEOUT(adopter->title(), u"Other"_s, kWait);
    QCOMPARE(adopter->url(), at(u"/pages/other.html"_s));
    // The window's page is the adopter's now: its scripts run there.
    QCOMPARE(run(adopter, u"!!window.opener"_s), QVariant(true));
    QVERIFY(!makeView()->adoptWindow(ids.first()));

    accept = false;
    QVERIFY(run(opener, u"window.open('/pages/plain.html'); 1"_s));
    QTRY_COMPARE_WITH_TIMEOUT(ids.size(), 2, kWait);
    QVERIFY(!makeView()->adoptWindow(ids.last()));
    QCOMPARE(opener->url(), at(u"/pages/plain.html"_s));
}

void TstWebAdapter::windowClosedOnce()
{
    platform::WebView* opener = makeView();
    platform::WebViewSettings settings;
    settings.scriptsCanOpenWindows = true;
    opener->setSettings(settings);
    QVERIFY(loaded(opener, at(u"/pages/plain.html"_s)));
    qint64 id = 0;
    connect(opener, &platform::WebView::windowRequested, this, [&id](platform::WebWindowRequest& request) {
        id = request.windowId;
        request.accept();
    });
    QVERIFY(run(opener, u"window.open('/pages/other.html'); 1"_s));
    QTRY_VERIFY_WITH_TIMEOUT(id != 0, kWait);
    platform::WebView* window = makeView();
    QVERIFY(window->adoptWindow(id));
    QTRY_COMPARE_WITH_TIMEOUT(window->title(), u"Other"_s, kWait);
    QSignalSpy closed(window, &platform::WebView::windowCloseRequested);
    run(window, u"window.close(); 1"_s);
    QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, kWait);
    run(window, u"window.close(); 1"_s);
    run(window, u"window.close(); 1"_s);
    QCOMPARE(closed.count(), 1);
}

void TstWebAdapter::selfSignedCertificateRefused()
{
    const std::optional<StubTlsIdentity> identity = makeSelfSignedIdentity(m_temp.path());
    QVERIFY(identity);
    BackendStub tls;
    QVERIFY(tls.listenLocalTls(identity->certificate, identity->key) != 0);
    tls.serveHtml(u"/pages/secret.html"_s, page(u"Secret"_s, u"secret"_s));
    platform::WebView* view = makeView();
    QSignalSpy refused(view, &platform::WebView::certificateRejected);
    QList<platform::WebLoadingInfo> steps;
    connect(view, &platform::WebView::loadingChanged, this,
        [&steps](const platform::WebLoadingInfo& info) { steps << info; });
    QVERIFY(!loaded(view, QUrl(tls.origin() + u"/pages/secret.html"_s)));
    QCOMPARE(refused.count(), 1);
    const auto error = refused.first().first().value<platform::WebCertificateError>();
    QCOMPARE(error.url.host(), u"127.0.0.1"_s);
    QVERIFY(error.code <= -200 && error.code > -300);
    QCOMPARE(steps.last().errorDomain, platform::WebLoadingInfo::ErrorDomain::Certificate);
    QVERIFY(tls.requests().isEmpty());
    QVERIFY(view->title() != u"Secret"_s);
}

// The engine's question is answered at once: from a pair the owner gave, else cancelled and
// reported; a pair the server refuses is forgotten.
void TstWebAdapter::logInAnsweredFromTheRememberedPair()
{
    m_stub.setPathHandler(u"/vle/protected.html"_s, [](const RecordedRequest& request) {
        if (request.header("Authorization") == basic(u"ada"_s, u"s3cret"_s))
            return StubAnswer::raw(page(u"Inside"_s, u"inside"_s).toUtf8(), 200, "text/html");
        StubAnswer answer = StubAnswer::raw(page(u"Denied"_s, u"denied"_s).toUtf8(), 401, "text/html");
        answer.headers << qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"Learning\""));
        return answer;
    });
    platform::WebView* view = makeView();
    QSignalSpy asked(view, &platform::WebView::authenticationRequired);
    view->load(at(u"/vle/protected.html"_s));
    QVERIFY(asked.wait(kWait));
    auto challenge = asked.first().first().value<platform::WebAuthChallenge>();
    QCOMPARE(challenge.host, u"127.0.0.1"_s);
    QCOMPARE(challenge.realm, u"Learning"_s);
    QVERIFY(!challenge.refused);

    view->setCredentials(challenge, u"ada"_s, u"wrong"_s);
    asked.clear();
    view->reload();
    QVERIFY(asked.wait(kWait));
    challenge = asked.first().first().value<platform::WebAuthChallenge>();
    QVERIFY(challenge.refused);

    // Without a new pair, asked again: cancelled, and no longer a refusal.
    asked.clear();
    view->reload();
    QVERIFY(asked.wait(kWait));
    QVERIFY(!asked.first().first().value<platform::WebAuthChallenge>().refused);

    view->setCredentials(challenge, u"ada"_s, u"s3cret"_s);
    asked.clear();
    QSignalSpy finished(view, &platform::WebView::loadFinished);
    view->reload();
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), u"Inside"_s, kWait);
    QCOMPARE(asked.count(), 0);
}

// The engine announces downloads to the whole environment: each reaches only the view whose page
// started it, and without a download folder the engine's download is cancelled.
void TstWebAdapter::downloadsGoToTheirOwnView()
{
    StubAnswer file = StubAnswer::raw("%PDF-1.4 report", 200, "application/pdf");
    file.headers << qMakePair(QByteArray("Content-Disposition"), QByteArray("attachment; filename=\"report.pdf\""));
    m_stub.serve(u"/files/report.pdf"_s, file);
    m_stub.serveHtml(u"/pages/files.html"_s, page(u"Files"_s, u"<a id=\"f\" href=\"/files/report.pdf\">report</a>"_s));
    platform::WebView* first = makeView();
    platform::WebView* second = makeView();
    QVERIFY(loaded(first, at(u"/pages/files.html"_s)));
    QVERIFY(loaded(second, at(u"/pages/files.html"_s)));
    QSignalSpy firstAsked(first, &platform::WebView::downloadRequested);
    QSignalSpy secondAsked(second, &platform::WebView::downloadRequested);
    QSignalSpy secondRefused(second, &platform::WebView::downloadRefused);
    QVERIFY(run(second, u"document.getElementById('f').click(); 1"_s));
    QVERIFY(secondRefused.wait(kWait));
    QCOMPARE(secondAsked.count(), 1);
    const auto download = secondAsked.first().first().value<platform::WebDownloadRequest>();
    QCOMPARE(download.url, at(u"/files/report.pdf"_s));
    QCOMPARE(download.suggestedFileName, u"report.pdf"_s);
    QCOMPARE(download.mimeType, u"application/pdf"_s);
    QCOMPARE(firstAsked.count(), 0);
    QCOMPARE(second->url(), at(u"/pages/files.html"_s));
}

// The mirror holds what the engine stored from a Set-Cookie, matched to addresses as a browser
// does; a new session starts without any.
void TstWebAdapter::cookieMirrorFollowsTheEngine()
{
    StubAnswer withCookie = StubAnswer::raw(page(u"Session"_s, u"hi"_s).toUtf8(), 200, "text/html");
    withCookie.headers << qMakePair(QByteArray("Set-Cookie"), QByteArray("MoodleSession=abc123; Path=/vle; HttpOnly"));
    m_stub.serve(u"/vle/index.html"_s, withCookie);
    platform::WebView* view = makeView();
    QVERIFY(loaded(view, at(u"/vle/index.html"_s)));
    QTRY_VERIFY_WITH_TIMEOUT(!view->cookiesForUrl(at(u"/vle/file.pdf"_s)).isEmpty(), kWait);
    const QList<QNetworkCookie> sent = view->cookiesForUrl(at(u"/vle/file.pdf"_s));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().name(), QByteArray("MoodleSession"));
    QCOMPARE(sent.first().value(), QByteArray("abc123"));
    QVERIFY(view->cookiesForUrl(at(u"/other/file.pdf"_s)).isEmpty());
    QVERIFY(view->cookiesForUrl(QUrl(u"http://localhost:%1/vle/file.pdf"_s.arg(m_stub.port()))).isEmpty());
    const std::unique_ptr<QNetworkCookieJar> jar(view->copyCookieJar());
    QCOMPARE(jar->cookiesForUrl(at(u"/vle/x"_s)).size(), 1);

    // Removed by the page: gone from the mirror too.
    QSignalSpy changed(view, &platform::WebView::cookiesChanged);
    m_stub.serve(u"/vle/logout.html"_s, [] {
        StubAnswer a = StubAnswer::raw("<title>Out</title>", 200, "text/html");
        a.headers << qMakePair(QByteArray("Set-Cookie"), QByteArray("MoodleSession=; Path=/vle; Max-Age=0"));
        return a;
    }());
    QVERIFY(loaded(view, at(u"/vle/logout.html"_s)));
    QTRY_VERIFY_WITH_TIMEOUT(view->cookies().isEmpty(), kWait);

    QVERIFY(loaded(view, at(u"/vle/index.html"_s)));
    QTRY_VERIFY_WITH_TIMEOUT(!view->cookies().isEmpty(), kWait);
    platform::ModuleLoader::endWebSession();
    platform::WebView* next = makeView();
    QVERIFY(next->cookies().isEmpty());
    QVERIFY(loaded(next, at(u"/pages/plain.html"_s)));
    QCOMPARE(run(next, u"document.cookie"_s), QVariant(QString()));
}

// Counts the Tab presses that reach a widget.
class TabCounter final : public QObject {
public:
    int tabs = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab)
            ++tabs;
        return QObject::eventFilter(watched, event);
    }
};

// With the app's reading-order Tab filter installed, Tab inside a page goes to the page (which
// moves between its own fields) and leaves the app's own controls alone.
void TstWebAdapter::tabStaysInThePage()
{
    auto window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    auto* field = new QLineEdit(window.get());
    auto* after = new QLineEdit(window.get());
    layout->addWidget(field);
    platform::WebView* view = makeView(window.get());
    layout->addWidget(view);
    layout->addWidget(after);
    new platform::ReadingOrderFocus(window.get());
    window->resize(800, 600);
    window->show();
    // No window manager here: the application is told which window is active.
    QApplication::setActiveWindow(window.get());
    QTRY_VERIFY_WITH_TIMEOUT(window->isActiveWindow(), kWait);
    m_stub.serveHtml(
        u"/pages/form.html"_s, page(u"Form"_s, u"<input id=\"first\"><input id=\"second\"><input id=\"third\">"_s));
    QVERIFY(loaded(view, at(u"/pages/form.html"_s)));
    // The engine's own widget, which takes the page's keys.
    QWidget* inPage = view;
    while (inPage->focusProxy())
        inPage = inPage->focusProxy();
    QVERIFY(view->isAncestorOf(inPage));
    inPage->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(window->focusWidget(), inPage, kWait);
    TabCounter counter;
    inPage->installEventFilter(&counter);
    QTest::keyClick(inPage, Qt::Key_Tab);
    QCOMPARE(counter.tabs, 1);
    QCOMPARE(window->focusWidget(), inPage);
}

// Settings read back by name and given to a new view make it the same; the one that would let
// local pages read the network stays off.
void TstWebAdapter::settingsByNameIntoANewView()
{
    platform::WebView* first = makeView();
    QJsonObject asked = first->engineSettings();
    QVERIFY(asked.value(u"JavascriptEnabled"_s).toBool());
    QCOMPARE(asked.value(u"LocalContentCanAccessRemoteUrls"_s), QJsonValue(false));
    asked.insert(u"JavascriptEnabled"_s, false);
    asked.insert(u"AutoLoadImages"_s, false);
    asked.insert(u"LocalContentCanAccessRemoteUrls"_s, true);
    asked.insert(u"DefaultTextEncoding"_s, u"ISO-8859-1"_s);
    asked.insert(u"NoSuchSetting"_s, true);
    asked.insert(u"PdfViewerEnabled"_s, u"yes"_s); // not a boolean: ignored
    first->setEngineSettings(asked);
    const QJsonObject read = first->engineSettings();
    QCOMPARE(read.value(u"JavascriptEnabled"_s), QJsonValue(false));
    QCOMPARE(read.value(u"AutoLoadImages"_s), QJsonValue(false));
    QCOMPARE(read.value(u"LocalContentCanAccessRemoteUrls"_s), QJsonValue(false));
    QCOMPARE(read.value(u"DefaultTextEncoding"_s), QJsonValue(u"ISO-8859-1"_s));
    QCOMPARE(read.value(u"PdfViewerEnabled"_s), QJsonValue(true));
    QVERIFY(!read.contains(u"NoSuchSetting"_s));

    platform::WebView* second = makeView();
    second->setEngineSettings(read);
    QCOMPARE(second->engineSettings(), read);
    // And the page feels it: its own script does not run.
    m_stub.serveHtml(u"/pages/scripted.html"_s, page(u"Before"_s, u"<script>document.title = 'After';</script>"_s));
    QVERIFY(loaded(second, at(u"/pages/scripted.html"_s)));
    QCOMPARE(second->title(), u"Before"_s);
}

void TstWebAdapter::screenshotShowsThePage()
{
    platform::WebView* view = makeView();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QSignalSpy finished(view, &platform::WebView::loadFinished);
    view->setHtml(u"<html><body style=\"margin:0;background:#d01020\"></body></html>"_s, at(u"/"_s));
    QVERIFY(finished.wait(kWait));
    // The page paints after its load has finished.
    QTRY_COMPARE_WITH_TIMEOUT(view->screenshot().pixelColor(400, 300), QColor(0xd0, 0x10, 0x20), kWait);
    QCOMPARE(view->screenshot().size(), view->size() * view->devicePixelRatio());
}

// A page that loaded while its view shows nothing (the engine's picture lost, as when its link to
// the graphics side fails) is shown again, with a line in the log; one that shows is left alone.
void TstWebAdapter::loadedPageShowingNothingIsShownAgain()
{
    QWidget window;
    window.resize(640, 360);
    platform::WebView* view = makeView(&window);
    view->setGeometry(window.rect());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QColor red(0xd0, 0x10, 0x20);
    const auto showsRed = [red](const QImage& image) { return screen::mostly(image, red, 0.9, 8); };
    QSignalSpy finished(view, &platform::WebView::loadFinished);
    view->setHtml(u"<html><body style=\"margin:0;background:#d01020\"><p>Saved</p></body></html>"_s, at(u"/"_s));
    QVERIFY(finished.wait(kWait));
    const QImage first = screen::waitForImage(*view, showsRed, kWait);
    QVERIFY2(showsRed(first), qPrintable(screen::commonColours(first)));

    // The engine's drawing widget stops showing the page: what the view shows is its own empty
    // background, while the page says it has a red background and text.
    auto* engineView = view->findChild<QWebEngineView*>();
    QVERIFY(engineView && engineView->focusProxy());
    engineView->focusProxy()->hide();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"loaded but its view shows nothing: shown again$"_s));
    view->setHtml(u"<html><body style=\"margin:0;background:#d01020\"><p>Saved again</p></body></html>"_s, at(u"/"_s));
    QVERIFY(finished.wait(kWait));
    QTRY_VERIFY_WITH_TIMEOUT(engineView->focusProxy()->isVisible(), kWait);
    const QImage again = screen::waitForImage(*view, showsRed, kWait);
    QVERIFY2(showsRed(again), qPrintable(screen::commonColours(again)));
}

// A page's request for a permission waits for the owner's answer, and a refusal reaches the page.
void TstWebAdapter::permissionAskedOfTheOwner()
{
    m_stub.serveHtml(u"/pages/where.html"_s,
        page(u"Where"_s,
            u"<script>navigator.geolocation.getCurrentPosition(function () { document.title = 'granted'; },"
            " function (e) { document.title = 'refused ' + e.code; });</script>"_s));
    platform::WebView* view = makeView();
    QSignalSpy asked(view, &platform::WebView::permissionRequested);
    QVERIFY(loaded(view, at(u"/pages/where.html"_s)));
    QTRY_COMPARE_WITH_TIMEOUT(asked.count(), 1, kWait);
    QCOMPARE(asked.first().at(0).toUrl(), QUrl(m_stub.origin() + u'/'));
    QCOMPARE(asked.first().at(1).value<platform::WebPermission>(), platform::WebPermission::Geolocation);
    QCOMPARE(view->title(), u"Where"_s);
    view->answerPermission(asked.first().at(0).toUrl(), platform::WebPermission::Geolocation, false);
    // 1: PERMISSION_DENIED.
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), u"refused 1"_s, kWait);
}

QTEST_MAIN(TstWebAdapter)
#include "tst_web_adapter.moc"
