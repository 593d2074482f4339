/*
 * Puts live web views, cards and dialogs on screen, points them at pages the backend stub serves,
 * and checks what the page, the stub's request log and the widgets then say. The one-time set-up
 * loads the web view factory, starts the stub and serves the pages shared between tests; a test
 * adds the pages it needs itself. Page loads are asynchronous, so a test first waits for a load
 * signal or an expected title and then asks the page by script. The stub and its request log live
 * in the shared fixture and carry over from test to test, which is why tests that count requests
 * clear the log first.
 */
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <memory>

#include "home_support.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/web_view.h"
#include "platform/widgets/web_view_frame.h"
#include "presentation/screens/dashboard/pages/home/update_form_dialog.h"
#include "presentation/screens/dashboard/pages/home/updateform_widget.h"
#include "presentation/screens/dashboard/pages/new_students/orientation_image_web_view.h"
#include "presentation/screens/dashboard/pages/new_students/scoreboard_web_view.h"
#include "screen_capture.h"
#include "web_view_support.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Both values go in with one call of arg, which replaces the markers in a single pass: a body that
// itself contains %1 is left as it is, while two chained calls would fill that marker with the
// wrong text.
QString page(const QString& title, const QString& body)
{
    return u"<!doctype html><html><head><title>%1</title></head><body>%2</body></html>"_s.arg(title, body);
}

// Runs a script through the view and gives its value, waiting in a test's event loop.
std::optional<QVariant> run(platform::WebView* view, const QString& script, std::chrono::milliseconds timeout = 5s)
{
    // Blocks here, but keeps turning an event loop until the coroutine ends, since the engine's
    // answer arrives as an event. No value can mean a time-out as well as a script that gave
    // nothing.
    return QCoro::waitFor(view->runScript(script, timeout));
}

// Loads the address and waits up to 20 seconds for its end. False stands for a time-out as well as
// for a load that ended in failure, so a caller that expects a failed load uses a spy of its own.
bool loaded(platform::WebView* view, const QUrl& url)
{
    // The spy is there before the load starts, so a load that ends quickly is still recorded.
    QSignalSpy finished(view, &platform::WebView::loadFinished);
    view->load(url);
    return finished.wait(20000) && finished.first().first().toBool();
}

}

// The web views of the home page in the real web engine under a display: the awaited script run,
// the settings and the navigation filter of the cards, the two orientation cards' addresses, the
// details form that closes itself, and the session's web environment that a logout drops.
class TstHomeWeb final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void scriptRun_data();
    void scriptRun();
    void scriptRunEndsWithItsView();
    void cardsKeepToWebAddresses_data();
    void cardsKeepToWebAddresses();
    void cardSettings();
    void transparentBackground();
    void cardShowsItsPage();
    void orientationCardAddresses_data();
    void orientationCardAddresses();

    void formClosesOnceTheRequestIsMade_data();
    void formClosesOnceTheRequestIsMade();
    void formThatNeverSaysSoStaysAndReloads();
    void completedFormInTheDashboard();

    void logoutDropsTheSessionsWebData();

private:
    std::unique_ptr<platform::WebView> makeView(
        platform::WebEnvironment environment = platform::WebEnvironment::Session);
    // The path is appended as it stands, so it has to begin with a slash.
    QString at(const QString& path) const { return m_shell.stub.origin() + path; }

    // Declared before the host widget and therefore destroyed after it: members go in reverse
    // order.
    shell::ShellFixture m_shell;
    // Top-level widget for tests that need a parent. It is a member, not a local, so that cleanup
    // can take it down even when a failed check leaves the test early.
    std::unique_ptr<QWidget> m_host;
};

// Runs once before the tests. If a check fails here, Qt Test runs none of the test functions, so
// makeView can use the factory without testing it for null.
void TstHomeWeb::initTestCase()
{
    AppFonts::load(AppAssets::root());
    // Has to come before the factory is first asked for, as that is where the module is looked up.
    // The build directory comes from the environment; without the variable the path would shrink
    // to /data/modules.
    platform::ModuleLoader::setModuleDirectory(qEnvironmentVariable("VELMORA_BUILD_DIR") + u"/data/modules"_s);
    QVERIFY2(platform::ModuleLoader::webViewFactory(), qPrintable(platform::ModuleLoader::lastError()));
    m_shell.startBackend();
    // Set after startBackend, from the origin the stub then reports, so that addresses built from
    // the portal's setting lead to the stub.
    qputenv("VELMORA_PORTAL_URL", m_shell.stub.origin().toUtf8());
    m_shell.stub.serveHtml(u"/pages/plain.html"_s, page(u"Plain"_s, u"<p id=\"p\">plain</p>"_s));
    m_shell.stub.serveHtml(u"/pages/other.html"_s, page(u"Other"_s, u"<p>other</p>"_s));
    // Has no content and no style, so the pixels seen in transparentBackground come from the
    // view's background or from what lies behind it.
    m_shell.stub.serveHtml(
        u"/pages/bare.html"_s, u"<!doctype html><html><head><title>Bare</title></head><body></body></html>"_s);
    platform::PreferenceStore::instance().setBool(PreferenceKeys::isTutorialShown, true);
}

// Runs after each test, failed ones included. The host goes first, and with it the child cards and
// dialogs, before the shell's window is closed.
void TstHomeWeb::cleanup()
{
    m_host.reset();
    m_shell.closeWindow();
}

// The view is created without a parent, so the returned pointer is its only owner and resetting it
// destroys the view at once. It is already shown when the caller gets it.
std::unique_ptr<platform::WebView> TstHomeWeb::makeView(platform::WebEnvironment environment)
{
    std::unique_ptr<platform::WebView> view(
        platform::ModuleLoader::webViewFactory()->createWebView(nullptr, environment));
    view->resize(400, 300);
    view->show();
    return view;
}

void TstHomeWeb::scriptRun_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QVariant>("value"); // invalid: none
    // Expected as a double, because JavaScript numbers are floating point even when whole.
    QTest::newRow("a number") << u"6 * 7"_s << QVariant(42.0);
    QTest::newRow("a text from the page") << u"document.getElementById('p').textContent"_s << QVariant(u"plain"_s);
    // Runs the script the details form uses to read a page. On the plain page it has to give the
    // paragraph alone, without the title.
    QTest::newRow("the page's text") << UpdateformWidget::pageTextScript << QVariant(u"plain"_s);
    // From here on the rows expect no value: undefined, null, an exception and a syntax error look
    // the same to the caller.
    QTest::newRow("undefined") << u"undefined"_s << QVariant();
    QTest::newRow("null") << u"null"_s << QVariant();
    QTest::newRow("a script that throws") << u"throw new Error('no')"_s << QVariant();
    QTest::newRow("a syntax error") << u"(("_s << QVariant();
}

void TstHomeWeb::scriptRun()
{
    QFETCH(QString, script);
    QFETCH(QVariant, value);
    auto view = makeView();
    QVERIFY(loaded(view.get(), QUrl(at(u"/pages/plain.html"_s))));
    const std::optional<QVariant> result = run(view.get(), script);
    // Compared first because a failed comparison leaves the function: the result is dereferenced
    // below only when it holds a value.
    QCOMPARE(result.has_value(), value.isValid());
    if (value.isValid())
        QCOMPARE(*result, value);
    // Scripts that threw or did not parse must leave the count too; a run that stayed in it would
    // be a waiter that nobody resumes.
    QCOMPARE(view->pendingScripts(), 0);
}

void TstHomeWeb::scriptRunEndsWithItsView()
{
    // A page that keeps its script busy: the wait ends at the time-out with none.
    auto view = makeView();
    QVERIFY(loaded(view.get(), QUrl(at(u"/pages/plain.html"_s))));
    // The script spins for 1500 ms against a limit of 100 ms, so its value 1 would come about 1400
    // ms too late.
    const std::optional<QVariant> late
        = run(view.get(), u"const t = Date.now(); while (Date.now() - t < 1500) {} 1"_s, 100ms);
    QCOMPARE(late, std::nullopt);

    // A view that goes while its script runs: the waiter gets none and resumes later, from the
    // event loop, not inside the view's destruction.
    QVERIFY(loaded(view.get(), QUrl(at(u"/pages/plain.html"_s))));
    bool resumed = false;
    // Starts with a value, so that finding none at the end proves the coroutine wrote its result.
    std::optional<QVariant> result = QVariant(u"unset"_s);
    // Takes what it needs as parameters, not captures: parameters are copied into the coroutine's
    // frame, while captures stay in the lambda object. The two pointers still refer to locals
    // here, which have to outlive the task.
    auto wait = [](platform::WebView* v, bool* done, std::optional<QVariant>* out) -> QCoro::Task<> {
        *out = co_await v->runScript(u"const t = Date.now(); while (Date.now() - t < 500) {} 2"_s, 10s);
        *done = true;
    };
    // A QCoro task starts running at once and returns at its first real suspension, so the script
    // is already pending on the next line.
    auto task = wait(view.get(), &resumed, &result);
    QCOMPARE(view->pendingScripts(), 1);
    view.reset();
    // No event loop has turned since the reset, so a coroutine that had resumed by now would have
    // done so from within the destructor.
    QVERIFY(!resumed);
    QTRY_VERIFY(resumed);
    QCOMPARE(result, std::nullopt);
    // The coroutine has already finished, so this does not wait; it takes the task to its proper
    // end.
    QCoro::waitFor(std::move(task));
}

void TstHomeWeb::cardsKeepToWebAddresses_data()
{
    // The targets carry a marker for the stub's origin, which the test replaces with the real one.
    // Rows without the marker pass through unchanged.
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("byLink"); // followed by the page, else loaded by the app
    QTest::addColumn<bool>("goes");
    QTest::newRow("a link to another page of the portal") << u"{origin}/pages/other.html"_s << true << true;
    QTest::newRow("another page of the portal") << u"{origin}/pages/other.html"_s << false << true;
    QTest::newRow("a local file") << u"file:///etc/hostname"_s << false << false;
    QTest::newRow("a data page") << u"data:text/html,<title>Data</title>"_s << false << false;
}

void TstHomeWeb::cardsKeepToWebAddresses()
{
    QFETCH(QString, target);
    QFETCH(bool, byLink);
    QFETCH(bool, goes);
    target.replace(u"{origin}"_s, m_shell.stub.origin());
    shell::ShellFixture::freshProviders();
    // Served before the card is made, because the card loads this address by itself. The target is
    // escaped since it stands inside a quoted attribute.
    m_shell.stub.serveHtml(BackendStub::apiFolder() + u"/scoreboard.php"_s,
        page(u"Scores"_s, u"<a id=\"go\" href=\"%1\">go</a>"_s.arg(target.toHtmlEscaped())));
    ScoreboardWebView card(u"10452"_s);
    card.resize(400, 300);
    card.show();
    platform::WebView* view = card.view();
    QVERIFY(view);
    // The title is the sign that the card's own page has arrived; the link must exist before a
    // script can click it.
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), u"Scores"_s, 20000);
    if (byLink)
        run(view, u"document.getElementById('go').click(); 1"_s);
    else
        view->load(QUrl(target));
    if (goes) {
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), u"Other"_s, 20000);
        return;
    }
    // Refused before it starts: the page stays as it was.
    QCOMPARE(run(view, u"document.title"_s), std::optional<QVariant>(u"Scores"_s));
    // Only the path is compared, since the card's address also carries the student's id as a
    // query.
    QCOMPARE(view->url().path(), BackendStub::apiFolder() + u"/scoreboard.php"_s);
    QCOMPARE(view->title(), u"Scores"_s);
}

void TstHomeWeb::cardSettings()
{
    shell::ShellFixture::freshProviders();
    ScoreboardWebView card(u"10452"_s);
    card.resize(400, 300);
    card.show();
    m_shell.stub.serveHtml(BackendStub::apiFolder() + u"/scoreboard.php"_s, page(u"Scores"_s, u"<p>scores</p>"_s));
    platform::WebView* view = card.view();
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), u"Scores"_s, 20000);
    const platform::WebViewSettings settings = view->settings();
    QVERIFY(settings.javascriptEnabled);
    QVERIFY(!settings.scriptsCanOpenWindows);
    QVERIFY(settings.errorPage);
    // A script's new window opens nothing.
    QCOMPARE(run(view, u"window.open('%1') === null"_s.arg(at(u"/pages/other.html"_s))), std::optional<QVariant>(true));

    // A page that cannot be reached: the engine's own error page, not an empty card.
    QSignalSpy finished(view, &platform::WebView::loadFinished);
    // Uses a local port with no listener, so the connection is refused at once and the test
    // depends on no outside host or name lookup.
    view->load(QUrl(u"http://127.0.0.1:%1/none"_s.arg(closedLocalPort())));
    QVERIFY(finished.wait(20000));
    const QString refused = u"ERR_CONNECTION_REFUSED"_s;
    // Asked again until the text appears: the end of the failed load and the error page's content
    // need not arrive together.
    QTRY_VERIFY_WITH_TIMEOUT(
        run(view, UpdateformWidget::pageTextScript).value_or(QVariant()).toString().contains(refused), 20000);

    // Without the error page the failed load leaves nothing of the engine's in the view.
    platform::WebViewSettings bare = settings;
    // Changes one flag in a copy of the card's settings, so the others stay as the card set them.
    bare.errorPage = false;
    view->setSettings(bare);
    QCOMPARE(view->settings(), bare);
    // Puts an ordinary page in the view first, so the refusal text of the earlier error page
    // cannot be mistaken for a new one.
    QVERIFY(loaded(view, QUrl(at(u"/pages/plain.html"_s))));
    // This spy also recorded the good load just made. Cleared, it makes the wait and the last
    // entry below belong to the failing load.
    finished.clear();
    view->load(QUrl(u"http://127.0.0.1:%1/none"_s.arg(closedLocalPort())));
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.last().first().toBool(), false);
    QVERIFY(!run(view, UpdateformWidget::pageTextScript).value_or(QVariant()).toString().contains(refused));
}

void TstHomeWeb::transparentBackground()
{
    // A page that paints no background, in a view over a red panel: white under the page by
    // default, the panel through a transparent one.
    for (const bool transparent : { false, true }) {
        // Declared before the frame, which is its child: the frame is destroyed first and leaves
        // the panel, so the panel's destructor does not delete it a second time.
        QWidget panel;
        panel.setAutoFillBackground(true);
        QPalette palette = panel.palette();
        palette.setColor(QPalette::Window, Qt::red);
        panel.setPalette(palette);
        panel.resize(300, 200);
        platform::WebViewFrame frame(platform::WebEnvironment::Session, &panel);
        frame.setGeometry(panel.rect());
        platform::WebView* view = frame.view();
        QVERIFY(view);
        platform::WebViewSettings settings;
        // Applied before the page is loaded, so the page is painted with the chosen background
        // from the start.
        settings.transparentBackground = transparent;
        view->setSettings(settings);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QVERIFY(loaded(view, QUrl(at(u"/pages/bare.html"_s))));
        // Samples the middle of the 300 by 200 panel, and retries because the pixels may reach the
        // widget some time after the load has ended.
        QTRY_COMPARE_WITH_TIMEOUT(
            screen::widgetImage(panel).pixelColor(150, 100), QColor(transparent ? Qt::red : Qt::white), 10000);
    }
}

// A card's page that paints its own body and form shows them on the screen.
void TstHomeWeb::cardShowsItsPage()
{
    shell::ShellFixture::freshProviders();
    m_shell.stub.serveFile(BackendStub::apiFolder() + u"/scoreboard.php"_s, webtest::styledFormFile(), "text/html");
    m_host = std::make_unique<QWidget>();
    m_host->resize(420, 480);
    auto* card = new ScoreboardWebView(u"10452"_s, m_host.get());
    // Leaves a border of 10 pixels on each side of the host: 10 + 400 + 10 is 420 across, and 10 +
    // 460 + 10 is 480 down.
    card->setGeometry(10, 10, 400, 460);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    QVERIFY(card->view());
    QTRY_COMPARE_WITH_TIMEOUT(card->view()->title(), u"Styled form"_s, 20000);
    VERIFY_UNCOVERED(*card);
    const QImage shown
        = screen::waitForImage(*card, [](const QImage& image) { return webtest::showsStyledForm(image); });
    // Judges the very image that was returned, so a wait that ended without a match fails here and
    // lists the colours that were seen.
    QVERIFY2(webtest::showsStyledForm(shown), qPrintable(screen::commonColours(shown)));
}

void TstHomeWeb::orientationCardAddresses_data()
{
    QTest::addColumn<QString>("studentId");
    QTest::addColumn<QString>("query"); // as it reaches the server
    QTest::newRow("the student") << u"10452"_s << u"student_id=10452"_s;
    QTest::newRow("no student: still asked for") << u""_s << u"student_id="_s;
    // Unescaped, this id would arrive as two parameters, student_id=7 and all=1. With & sent as
    // %26 and = as %3D it stays a single value.
    QTest::newRow("an id that would add a parameter") << u"7&all=1"_s << u"student_id=7%26all%3D1"_s;
}

void TstHomeWeb::orientationCardAddresses()
{
    QFETCH(QString, studentId);
    QFETCH(QString, query);
    shell::ShellFixture::freshProviders();
    // Empties the log, so that the first scoreboard request found below is the one from this card.
    m_shell.stub.clearRequests();
    m_shell.stub.serveHtml(BackendStub::apiFolder() + u"/scoreboard.php"_s, page(u"Scores"_s, u"<p>s</p>"_s));
    ScoreboardWebView card(studentId);
    card.show();
    QCOMPARE(card.address().toString(QUrl::FullyEncoded),
        m_shell.stub.origin() + BackendStub::apiFolder() + u"/scoreboard.php?"_s + query);
    QTRY_VERIFY_WITH_TIMEOUT(!m_shell.stub.requestsTo(u"scoreboard.php"_s).isEmpty(), 20000);
    const RecordedRequest request = m_shell.stub.requestsTo(u"scoreboard.php"_s).first();
    QCOMPARE(request.query.toString(QUrl::FullyEncoded), query);
    // Decoded again, the value has to be the id the card was given: the escaping changes how it
    // travels, not what the server reads.
    QCOMPARE(request.query.queryItemValue(u"student_id"_s, QUrl::FullyDecoded), studentId);

    // The video-upload card: its own address, or an empty card that asks for nothing.
    for (const QString& address : { QString(), at(u"/pages/other.html"_s) }) {
        // Set before the card is constructed, so that it finds this round's address. The empty
        // round comes first.
        qputenv("VELMORA_VIDEO_UPLOAD_URL", address.toUtf8());
        m_shell.stub.clearRequests();
        OrientationImageWebView upload(studentId);
        upload.show();
        QCOMPARE(upload.address(), QUrl(address));
        if (address.isEmpty()) {
            // Nothing asked for meanwhile: what the scorecard asks for again comes first.
            ScoreboardWebView probe(studentId);
            QTRY_VERIFY_WITH_TIMEOUT(!m_shell.stub.requestsTo(u"scoreboard.php"_s).isEmpty(), 20000);
            QCOMPARE(m_shell.stub.requests().size(), 1);
            QVERIFY(upload.view()->url().isEmpty());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(upload.view()->title(), u"Other"_s, 20000);
        }
    }
    // The environment belongs to the whole process, so the address is taken out again before later
    // tests run.
    qunsetenv("VELMORA_VIDEO_UPLOAD_URL");
}

void TstHomeWeb::formClosesOnceTheRequestIsMade_data()
{
    QTest::addColumn<QString>("body");
    const QString text = UpdateformWidget::completionText;
    QTest::newRow("said at once") << u"<h1>Thanks</h1><p>%1 an update.</p>"_s.arg(text);
    // The text is missing when the load ends and appears 300 ms later, so a form that looked just
    // once, at the end of the load, would never close.
    QTest::newRow("said by a script later")
        << u"<p id=\"p\">Sending...</p><script>setTimeout(() => { document.getElementById('p').textContent = '%1 it.'; }, 300)</script>"_s
               .arg(text);
    // Here the first page never says it. The click after 200 ms leads to a second page that does,
    // so the check has to cover loads the page starts itself.
    QTest::newRow("said on the page after sending")
        << u"<form action=\"/pages/form_sent.html\"><button id=\"send\">Send</button></form>"
           "<script>setTimeout(() => document.getElementById('send').click(), 200)</script>"_s;
}

void TstHomeWeb::formClosesOnceTheRequestIsMade()
{
    QFETCH(QString, body);
    m_shell.stub.serveHtml(u"/pages/form.html"_s, page(u"Form"_s, body));
    m_shell.stub.serveHtml(u"/pages/form_sent.html"_s,
        page(u"Sent"_s, u"<p>%1 an update of your details.</p>"_s.arg(UpdateformWidget::completionText)));
    m_host = std::make_unique<QWidget>();
    m_host->resize(800, 600);
    // Owned by the host, like the routes' widgets inside it, and therefore gone when the host is
    // reset.
    auto* nav = new platform::Navigator(m_host.get());
    nav->setGeometry(m_host->rect());
    // A blank page at the bottom gives the dialog a screen to open over, and makes 1 the depth to
    // return to.
    nav->push(std::make_unique<platform::Route>([] { return new QWidget; }));
    m_host->show();

    bool closed = false;
    bool result = false;
    // The address is taken by value because the coroutine goes on after this call has returned,
    // when a reference to the caller's temporary would dangle.
    auto open = [](const QWidget* context, QUrl url, bool* done, bool* out) -> QCoro::Task<> {
        *out = co_await UpdateFormDialog::show(context, std::move(url));
        *done = true;
    };
    auto task = open(nav->currentRoute()->widget(), QUrl(at(u"/pages/form.html"_s)), &closed, &result);
    QTRY_VERIFY(m_host->findChild<UpdateFormDialog*>());
    UpdateformWidget* form = m_host->findChild<UpdateFormDialog*>()->form();
    platform::WebView* view = form->webViewController();
    QVERIFY(view);
    // Turns null when the form is deleted, which lets the test see the deletion without touching
    // the dead object.
    QPointer<UpdateformWidget> watched = form;
    // Closed by the check of the page that says so, with true.
    QTRY_VERIFY_WITH_TIMEOUT(closed, 20000);
    QVERIFY(result);
    // Retried, as the widget may be deleted some turns of the event loop after the dialog's result
    // is out.
    QTRY_VERIFY(!watched);
    QCoro::waitFor(std::move(task));
    QCOMPARE(nav->depth(), 1);
}

void TstHomeWeb::formThatNeverSaysSoStaysAndReloads()
{
    m_shell.stub.serveHtml(u"/pages/form.html"_s, page(u"Form"_s, u"<p>Please update your details.</p>"_s));
    m_shell.stub.clearRequests();
    m_host = std::make_unique<QWidget>();
    m_host->resize(800, 600);
    auto* nav = new platform::Navigator(m_host.get());
    nav->setGeometry(m_host->rect());
    nav->push(std::make_unique<platform::Route>([] { return new QWidget; }));
    m_host->show();
    auto task = UpdateFormDialog::show(nav->currentRoute()->widget(), QUrl(at(u"/pages/form.html"_s)));
    QTRY_VERIFY(m_host->findChild<UpdateFormDialog*>());
    auto* dialog = m_host->findChild<UpdateFormDialog*>();
    UpdateformWidget* form = dialog->form();
    QTRY_COMPARE_WITH_TIMEOUT(form->webViewController()->title(), u"Form"_s, 20000);
    QTRY_COMPARE(form->runningChecks(), 1);
    // Counts requests for the form's path alone, so anything else the engine asks the stub for
    // does not disturb the numbers. Each comparison adds 0 or 1.
    auto asked = [this] {
        int n = 0;
        for (const RecordedRequest& r : m_shell.stub.requests())
            n += r.path == u"/pages/form.html"_s;
        return n;
    };
    QCOMPARE(asked(), 1);

    // The reload button asks for the page again; each load has its check, and the dialog stays.
    QSignalSpy loads(form->webViewController(), &platform::WebView::loadFinished);
    QTest::mouseClick(dialog->refreshButton(), Qt::LeftButton);
    QVERIFY(loads.wait(20000));
    QCOMPARE(asked(), 2);
    // Two, not one: a page that has not said the text keeps its check running, and a reload adds
    // another beside it.
    QTRY_COMPARE(form->runningChecks(), 2);
    QVERIFY(!form->isCompleted());
    // The awaited result must still be open, or the caller would take the details as dealt with.
    QVERIFY(!task.isReady());
    QVERIFY(m_host->findChild<UpdateFormDialog*>());
    // The back key does not close it.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QCoreApplication::processEvents();
    // Two routes: the blank page and the dialog above it. A back key that closed the dialog would
    // leave 1.
    QCOMPARE(nav->depth(), 2);

    // The dialog goes with its screen: the checks end with the form, and nothing is left waiting.
    QPointer<UpdateformWidget> gone = form;
    m_host.reset();
    QTRY_VERIFY(!gone);
}

void TstHomeWeb::completedFormInTheDashboard()
{
    // The general answers come first and the two special ones after them, so that this test's
    // records are the ones in force.
    m_shell.scriptDefaults();
    m_shell.answerByDefault(
        u"userdata"_s, QString(), StubAnswer::json(QJsonObject { { u"app_data"_s, QJsonArray {} } }));
    m_shell.stub.serveHtml(u"/pages/form_done.html"_s,
        page(u"Form"_s, u"<p>%1 an update of your details.</p>"_s.arg(UpdateformWidget::completionText)));
    // A studentdata of 0 together with a link is the record that makes the dashboard open the
    // form. The link leads to a page that already has the completion text.
    m_shell.answerByDefault(u"std_dashboard_api.php"_s, u"std_dash_board_api"_s,
        StubAnswer::json(home::dashboardRecord(
            QJsonObject { { u"studentdata"_s, u"0"_s }, { u"studentdatalink"_s, at(u"/pages/form_done.html"_s) } })));
    shell::ShellFixture::freshProviders();
    shell::ShellFixture::signIn();
    m_shell.openDashboard(QSize(1280, 720));
    // The dialog has to be seen once before its absence means anything; otherwise the next check
    // would pass before it had opened.
    QTRY_VERIFY_WITH_TIMEOUT(m_shell.window->findChild<UpdateFormDialog*>(), 10000);
    // It closes itself and says so at the foot of the window.
    QTRY_VERIFY_WITH_TIMEOUT(!m_shell.window->findChild<UpdateFormDialog*>(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(m_shell.window->findChild<QLabel*>(u"snackBarText"_s), 5000);
    QCOMPARE(m_shell.window->findChild<QLabel*>(u"snackBarText"_s)->text(), HomePage::formUpdatedText);
}

void TstHomeWeb::logoutDropsTheSessionsWebData()
{
    // The app's frame for the logout's way to the login screen.
    m_shell.scriptDefaults();
    shell::ShellFixture::freshProviders();
    shell::ShellFixture::signIn();
    m_shell.openDashboard(QSize(1000, 700));

    const QUrl plain(at(u"/pages/plain.html"_s));
    auto first = makeView();
    QVERIFY(loaded(first.get(), plain));
    // Leaves two kinds of data behind, a cookie with an age of an hour and an entry in local
    // storage, because the logout has to drop both.
    run(first.get(), u"document.cookie = 'student=10452; max-age=3600'; localStorage.setItem('seen', 'yes'); 1"_s);
    // Within the session, every view shares it.
    auto second = makeView();
    QVERIFY(loaded(second.get(), plain));
    QCOMPARE(run(second.get(), u"document.cookie"_s), std::optional<QVariant>(u"student=10452"_s));
    // The popup views have an environment of their own.
    auto popup = makeView(platform::WebEnvironment::Popup);
    QVERIFY(loaded(popup.get(), plain));
    QCOMPARE(run(popup.get(), u"document.cookie"_s), std::optional<QVariant>(u""_s));

    // Waits for the whole logout, so the next view is made after the session's environment has
    // been dropped.
    QCoro::waitFor(AppProvider::logout());
    // The next student's views start empty, while a view still open keeps what it had.
    auto next = makeView();
    QVERIFY(loaded(next.get(), plain));
    QCOMPARE(run(next.get(), u"document.cookie"_s), std::optional<QVariant>(u""_s));
    // Wrapped in String because a bare null comes back as no value, the same as a script that
    // failed. As the text null it shows that the script ran and found no entry.
    QCOMPARE(run(next.get(), u"String(localStorage.getItem('seen'))"_s), std::optional<QVariant>(u"null"_s));
    QCOMPARE(run(second.get(), u"document.cookie"_s), std::optional<QVariant>(u"student=10452"_s));
    // The old environment goes with its last view, without a complaint from the engine.
    first.reset();
    second.reset();
    // Lets events posted by the destruction run while the test is still active.
    QCoreApplication::processEvents();
}

// Supplies main with the application object and the test run. The moc file is included below
// because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TstHomeWeb)
#include "tst_home_web.moc"
