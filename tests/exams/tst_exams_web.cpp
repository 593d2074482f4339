/*
 * Drives the web view, the full-screen page and the fee voucher popup against pages served by a
 * local stub backend, and checks what they report, hand on and paint. initTestCase loads the web
 * module, starts the shared fixture and registers the pages, while init and cleanup wrap a test in
 * a signed-in session with an empty download folder. The first group of tests works on a bare view
 * from makeView; later ones open app screens and reach the view through their WebPageView. Page
 * work is asynchronous, so the tests act by script or mouse, wait for a signal, title or image,
 * and then compare.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <chrono>
#include <memory>

#include "app/constants/app_theme.h"
#include "app/core.h"
#include "app/providers/exam_report_provider.h"
#include "core/notifiers/theme_notifier.h"
#include "exams_support.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/web_view.h"
#include "screen_capture.h"
#include "web_view_support.h"
#include "platform/ui/back_keys.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/snack_bar.h"
#include "platform/ui/url_launcher.h"
#include "presentation/screens/dashboard/pages/examination/exam_report_page.h"
#include "presentation/screens/dashboard/pages/examination/exam_report_tile.h"
#include "presentation/screens/dashboard/pages/examination/full_screen_web_view_page.h"
#include "presentation/screens/dashboard/pages/fees/fee_list.h"
#include "presentation/screens/dashboard/pages/fees/fee_page.h"
#include "presentation/screens/dashboard/pages/fees/fee_tab_bar_view_content.h"
#include "presentation/screens/dashboard/pages/fees/fee_table.h"
#include "presentation/widgets/web_page_view.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace exams;

// Lets the failure kind travel through QVariant as a test data column. The macro specialises a Qt
// template, so it has to stay at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(platform::WebLoadFailure::Kind)

namespace {

const QSize kWindow(1280, 720);
// The voucher popup test derives its expected size from this one, so a change here moves those
// numbers too.
const QSize kSmall(800, 620);

using webtest::loaded;
using webtest::page;
using webtest::run;

// A port on which nothing listens.
quint16 closedPort()
{
    // Port 0 asks the system to pick a free port. The number is read while the server still
    // listens; the server is then destroyed on return, which closes the port, so a later
    // connection to it is refused.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// As the institution's site is: no background of its own, dark text.
const QString kSite = uR"(<style>body { margin: 0; font-family: sans-serif; color: #222; }
.whb-header { background: #123a6b; color: #fff; padding: 24px; font-size: 28px; }
main { padding: 24px; font-size: 20px; }</style>
<div class="whb-header" id="bar">Velmora Institute</div>
<main><h1>Privilege Club</h1><p>Discounts for students at partner shops.</p>
<a id="ext" href="https://partner.example/offer" target="_blank">Partner offer</a></main>)"_s;

}

// The web pages of the examination, evaluation and fees screens in the real web engine under a
// display: what the web view reports (new windows, the load script, downloads, failed loads), the
// privilege-club rules, the failure text, the voucher popup, and screenshots of the screens.
class TstExamsWeb final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void newWindowsGoToTheOwner();
    void unknownSchemesGoNowhere();
    void loadScriptRunsAsThePageLoads();
    void downloadsNeverReplaceAFile();
    void downloadsRefusedWithoutAFolder();
    void loadFailures_data();
    void loadFailures();

    void privilegeClubRules_data();
    void privilegeClubRules();
    void pagesThatCannotLoad_data();
    void pagesThatCannotLoad();
    void reportChipOpensItsPage();
    void escapeInTheReportGoesBack();
    void voucherPopup();
    void pagesShowTheirOwnBackground_data();
    void pagesShowTheirOwnBackground();
    void privilegeClubOnTheDarkTheme();
    void downloadNamedInASnackBar();

    void screenshots_data();
    void screenshots();

private:
    std::unique_ptr<platform::WebView> makeView();
    // The path needs its leading slash, since it is appended directly to the stub's origin.
    QString at(const QString& path) const { return stub().origin() + path; }
    // The cast lets const helpers such as at() use the fixture's stub, which is changed through
    // this reference. It is well defined because the test object itself is not const.
    BackendStub& stub() const { return const_cast<notices::PageFixture&>(m_fixture).shell.stub; }

    // Started once for the whole run, then signed in and closed around each test. Pages registered
    // on its stub in initTestCase serve the later tests.
    notices::PageFixture m_fixture;
    // One folder for the whole run, emptied by init, so a file name left by one test cannot change
    // the numbering another test expects.
    QTemporaryDir m_downloads;
};

// A failed check here makes Qt Test skip the test functions, so they can use the web view factory
// without testing it again.
void TstExamsWeb::initTestCase()
{
    AppFonts::load(AppAssets::root());
    // The module directory has to be set before the factory is asked for on the next line. With
    // the variable unset the path becomes /data/modules at the root of the file system.
    platform::ModuleLoader::setModuleDirectory(qEnvironmentVariable("VELMORA_BUILD_DIR") + u"/data/modules"_s);
    QVERIFY2(platform::ModuleLoader::webViewFactory(), qPrintable(platform::ModuleLoader::lastError()));
    m_fixture.start();
    // Points the privilege-club address at the stub before a page is opened, so that the rules can
    // be tested without the real site. It uses at(), so it comes after the fixture has started.
    qputenv("VELMORA_PRIVILEGE_CLUB_URL", at(u"/privilege-club/"_s).toUtf8());
    stub().serveHtml(u"/privilege-club/"_s, page(u"Privilege Club"_s, kSite));
    // Another page that happens to carry the same title: none of the privilege-club rules.
    stub().serveHtml(u"/reports/club.html"_s, page(u"Privilege Club"_s, kSite));
    // The background and screenshot tests open this page, wait for its title "Styled form", and
    // then look for its colours with showsStyledForm.
    stub().serveFile(u"/pages/styled_form.html"_s, webtest::styledFormFile(), "text/html");
    stub().serveHtml(u"/pages/plain.html"_s, page(u"Plain"_s, u"<p id=\"p\">plain</p>"_s));
    stub().serveHtml(u"/pages/other.html"_s, page(u"Other"_s, u"<p>other</p>"_s));
    // The 404 answer carries a proper HTML body with a title, so the failure has to be recognised
    // from the status and not from an empty page.
    stub().serve(u"/pages/missing.html"_s, StubAnswer::raw(page(u"Gone"_s, u"gone"_s).toUtf8(), 404, "text/html"));
    // The attachment header makes the engine download the answer instead of showing it, and its
    // file name is the one the download tests expect. The body is compared byte for byte in
    // downloadsNeverReplaceAFile.
    StubAnswer file = StubAnswer::raw("%PDF-1.4 report", 200, "application/pdf");
    file.headers.append(
        qMakePair(QByteArray("Content-Disposition"), QByteArray("attachment; filename=\"report.pdf\"")));
    stub().serve(u"/files/report.pdf"_s, file);
    stub().serveHtml(u"/pages/download.html"_s,
        page(u"Download"_s, u"<a id=\"get\" href=\"/files/report.pdf\">Get the report</a>"_s));
    // The 900 pixel block is taller than the popup, which is 572 pixels high in the small window,
    // so the page has something to scroll. Its colour, #eef, is what the voucher screenshot
    // counts.
    stub().serveHtml(u"/vouchers/1.html"_s,
        page(u"Voucher"_s,
            u"<div style=\"font: 18px sans-serif; padding: 20px\"><h2>Fee voucher KVR-0925-0001</h2>"
            "<p>Amount due: Rs. 85,000 by 2025-09-10</p><div style=\"height:900px;background:#eef\"></div></div>"_s));
}

void TstExamsWeb::init()
{
    m_fixture.signIn();
    // removeRecursively deletes the folder as well as its contents, so mkpath has to create it
    // again under the same path.
    QDir(m_downloads.path()).removeRecursively();
    QDir().mkpath(m_downloads.path());
}

// Qt Test runs this after a failed test too, so a check that returns early from a test still
// leaves the session closed for the next one.
void TstExamsWeb::cleanup()
{
    m_fixture.close();
}

// The view has no parent, so the returned pointer is its only owner and the view goes away at the
// end of the test. It is a shown top-level window, and it gets no download folder: a test that
// wants downloads saved sets one itself.
std::unique_ptr<platform::WebView> TstExamsWeb::makeView()
{
    std::unique_ptr<platform::WebView> view(platform::ModuleLoader::webViewFactory()->createWebView(nullptr));
    platform::WebViewSettings settings;
    // newWindowsGoToTheOwner calls window.open from a script, not from a user's click, so the view
    // has to allow that.
    settings.scriptsCanOpenWindows = true;
    view->setSettings(settings);
    view->resize(500, 400);
    view->show();
    return view;
}

// ---- The web view ----

void TstExamsWeb::newWindowsGoToTheOwner()
{
    auto view = makeView();
    QVERIFY(loaded(view.get(), QUrl(at(u"/privilege-club/"_s))));
    QSignalSpy asked(view.get(), &platform::WebView::newWindowRequested);
    // Counted after makeView has shown the view, so the view is included and the comparison at the
    // end finds only windows opened since.
    const int windows = int(QApplication::topLevelWidgets().size());
    // The trailing 1 makes the script end in a plain number instead of the window object or null
    // that window.open gives back.
    run(view.get(), u"window.open('https://partner.example/a'); 1"_s);
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 10000);
    QCOMPARE(asked.first().first().toUrl(), QUrl(u"https://partner.example/a"_s));
    // A link with a target, clicked.
    run(view.get(), u"document.getElementById('ext').click(); 1"_s);
    // The spy keeps the first request, so the link's request brings the count to two and is read
    // with last().
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 2, 10000);
    QCOMPARE(asked.last().first().toUrl(), QUrl(u"https://partner.example/offer"_s));
    // The view opened nothing of its own and stayed where it was.
    QCOMPARE(int(QApplication::topLevelWidgets().size()), windows);
    QCOMPARE(view->title(), u"Privilege Club"_s);
}

void TstExamsWeb::unknownSchemesGoNowhere()
{
    // Takes launch requests while it is in scope, so an address passed on to the system would
    // appear in launched() instead of opening a program.
    platform::UrlLauncherTestDouble launcher;
    auto view = makeView();
    QVERIFY(loaded(view.get(), QUrl(at(u"/pages/plain.html"_s))));
    run(view.get(), u"location.href = 'velmora-shop://open?item=1'; 1"_s);
    run(view.get(), u"location.href = 'mailto:office@velmora.example'; 1"_s);
    // Neither reached the system, and the page stays.
    QCOMPARE(run(view.get(), u"document.title"_s), std::optional<QVariant>(u"Plain"_s));
    QCOMPARE(launcher.launched(), QList<QUrl>());
    // The address is checked as well as the title, because a navigation that was begun but came to
    // nothing could leave the old document on show under a new address.
    QCOMPARE(view->url().path(), u"/pages/plain.html"_s);
}

void TstExamsWeb::loadScriptRunsAsThePageLoads()
{
    auto view = makeView();
    // The script counts its own runs in the document: the missing value becomes NaN, then 0, and
    // is stored as 1; a second run turns that into 2. The test on b is needed because the script
    // can run before the header exists, and because plain.html has none.
    view->setLoadScript(u"document.documentElement.dataset.runs = (+document.documentElement.dataset.runs || 0) + 1;"
                        " var b = document.getElementById('bar'); if (b) b.style.display = 'none';"_s);
    QVERIFY(loaded(view.get(), QUrl(at(u"/privilege-club/"_s))));
    // A count of at least 2 shows that the script ran more than once during one load. An empty
    // result from run counts as 0, so the wait simply goes on.
    QTRY_VERIFY_WITH_TIMEOUT(
        run(view.get(), u"+document.documentElement.dataset.runs"_s).value_or(0).toInt() >= 2, 5000);
    QCOMPARE(run(view.get(), u"getComputedStyle(document.getElementById('bar')).display"_s),
        std::optional<QVariant>(u"none"_s));
    // Every page the view goes on to.
    QVERIFY(loaded(view.get(), QUrl(at(u"/pages/plain.html"_s))));
    // The count lives in the document, so a new page starts again from nothing and even 1 proves
    // that the script ran here.
    QTRY_VERIFY_WITH_TIMEOUT(
        run(view.get(), u"+document.documentElement.dataset.runs"_s).value_or(0).toInt() >= 1, 5000);
    // Gone again: nothing runs.
    view->setLoadScript(QString());
    // A new page is needed for this check, since the document already loaded keeps the count it
    // had.
    QVERIFY(loaded(view.get(), QUrl(at(u"/pages/other.html"_s))));
    QCOMPARE(run(view.get(), u"document.documentElement.dataset.runs || 'none'"_s), std::optional<QVariant>(u"none"_s));
}

void TstExamsWeb::downloadsNeverReplaceAFile()
{
    // Takes the name the server will suggest, so the first download already meets a clash.
    QFile existing(QDir(m_downloads.path()).filePath(u"report.pdf"_s));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();
    auto view = makeView();
    view->setDownloadFolder(m_downloads.path());
    QVERIFY(loaded(view.get(), QUrl(at(u"/pages/download.html"_s))));
    QSignalSpy finished(view.get(), &platform::WebView::downloadFinished);
    // Waiting for one download before the next click fixes the order of the names. The first finds
    // report.pdf taken and becomes "report (2).pdf"; the second finds both taken and becomes
    // "report (3).pdf".
    for (int i = 1; i <= 2; ++i) {
        run(view.get(), u"document.getElementById('get').click(); 1"_s);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), i, 20000);
        // The signal carries the saved path first and whether it succeeded second.
        QVERIFY(finished.last().at(1).toBool());
    }
    QCOMPARE(QFileInfo(finished.at(0).first().toString()).fileName(), u"report (2).pdf"_s);
    QCOMPARE(QFileInfo(finished.at(1).first().toString()).fileName(), u"report (3).pdf"_s);
    QFile first(finished.at(0).first().toString());
    QVERIFY(first.open(QIODevice::ReadOnly));
    QCOMPARE(first.readAll(), QByteArray("%PDF-1.4 report"));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("mine"));
    // The page stayed.
    QCOMPARE(view->title(), u"Download"_s);
}

void TstExamsWeb::downloadsRefusedWithoutAFolder()
{
    // No setDownloadFolder call follows, and that alone is the condition under test.
    auto view = makeView();
    QVERIFY(loaded(view.get(), QUrl(at(u"/pages/download.html"_s))));
    QSignalSpy finished(view.get(), &platform::WebView::downloadFinished);
    QSignalSpy refused(view.get(), &platform::WebView::downloadRefused);
    run(view.get(), u"document.getElementById('get').click(); 1"_s);
    QTRY_COMPARE_WITH_TIMEOUT(refused.size(), 1, 20000);
    QCOMPARE(refused.first().first().toString(), u"report.pdf"_s);
    // Gives a queued downloadFinished a chance to arrive before the test claims there was none.
    QCoreApplication::processEvents();
    QCOMPARE(finished.size(), 0);
    // init emptied this folder and the view was never told of it, so a file here would have come
    // from somewhere unexpected.
    QCOMPARE(QDir(m_downloads.path()).entryList(QDir::Files), QStringList());
}

void TstExamsWeb::loadFailures_data()
{
    // The text {origin} stands for the stub's address and is filled in by loadFailures. A code of
    // 0 means the code is not compared, as for the closed port, where only the kind matters.
    QTest::addColumn<QString>("address");
    QTest::addColumn<platform::WebLoadFailure::Kind>("kind");
    QTest::addColumn<int>("code");
    QTest::newRow("HTTP 404") << u"{origin}/pages/missing.html"_s << platform::WebLoadFailure::Kind::Http << 404;
    QTest::newRow("a closed port") << u"http://127.0.0.1:%1/x"_s.arg(closedPort())
                                   << platform::WebLoadFailure::Kind::Network << 0;
}

void TstExamsWeb::loadFailures()
{
    QFETCH(QString, address);
    QFETCH(platform::WebLoadFailure::Kind, kind);
    QFETCH(int, code);
    address.replace(u"{origin}"_s, stub().origin());
    auto view = makeView();
    // Both spies are made before load() so that a failure reported at once is still recorded.
    QSignalSpy failed(view.get(), &platform::WebView::loadFailed);
    QSignalSpy finished(view.get(), &platform::WebView::loadFinished);
    view->load(QUrl(address));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    QCOMPARE(finished.first().first().toBool(), false);
    // Checked without waiting: by the time loadFinished arrives, the reason must already have been
    // reported, and exactly once.
    QCOMPARE(failed.size(), 1);
    const auto failure = failed.first().first().value<platform::WebLoadFailure>();
    QCOMPARE(failure.kind, kind);
    if (code != 0)
        QCOMPARE(failure.code, code);
}

// ---- The full-screen page ----

void TstExamsWeb::privilegeClubRules_data()
{
    // The title changes while the address stays, and then the address changes while the title
    // stays, so together the rows show that the address alone decides.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("rules");
    QTest::newRow("the privilege-club address") << u"/privilege-club/"_s << u"Privilege Club"_s << true;
    QTest::newRow("the same address, another title") << u"/privilege-club/"_s << u"Offers"_s << true;
    QTest::newRow("a report titled Privilege Club") << u"/reports/club.html"_s << u"Privilege Club"_s << false;
}

void TstExamsWeb::privilegeClubRules()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QFETCH(bool, rules);
    platform::UrlLauncherTestDouble launcher;
    const QUrl url(at(path));
    auto* fullPage = m_fixture.open<FullScreenWebViewPage>(
        kWindow, [url, title] { return new FullScreenWebViewPage(url, title); });
    QVERIFY(fullPage);
    QCOMPARE(fullPage->isPrivilegeClubPage(), rules);
    platform::WebView* view = fullPage->webPage()->view();
    QVERIFY(view);
    // This is the title of the loaded document, not the one given to the page, so it is the same
    // for the row that passes "Offers". Waiting for it makes sure the header exists before its
    // style is read.
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), u"Privilege Club"_s, 20000);
    const QString display = u"getComputedStyle(document.getElementById('bar')).display"_s;
    if (rules)
        QTRY_COMPARE_WITH_TIMEOUT(run(view, display), std::optional<QVariant>(u"none"_s), 5000);
    else
        QCOMPARE(run(view, display), std::optional<QVariant>(u"block"_s));
    // New windows: web addresses to the system's browser on that page only; other schemes never.
    run(view, u"window.open('file:///etc/hostname'); window.open('velmora-shop://x'); 1"_s);
    // The web address is opened last. When it shows up in the launcher, the file and velmora-shop
    // requests came before it, and the exact list comparison would reveal them.
    run(view, u"window.open('https://partner.example/a'); 1"_s);
    if (rules)
        QTRY_COMPARE_WITH_TIMEOUT(launcher.launched(), QList<QUrl> { QUrl(u"https://partner.example/a"_s) }, 10000);
    else
        QCOMPARE(run(view, u"1"_s), std::optional<QVariant>(1.0));
    // In the row without the rules there is no launch to wait for, so the script call just above,
    // which answers 1 as a double, gives the page a round trip before the count is taken.
    QCOMPARE(launcher.launched().size(), rules ? 1 : 0);
    QVERIFY(!fullPage->webPage()->isShowingFailure());
}

void TstExamsWeb::pagesThatCannotLoad_data()
{
    // The first two rows fail after a request is made; the other three are addresses with nothing
    // to fetch over the web: an empty one, a local file and one with no host.
    QTest::addColumn<QString>("address");
    QTest::newRow("HTTP 404") << u"{origin}/pages/missing.html"_s;
    QTest::newRow("a closed port") << u"http://127.0.0.1:%1/x"_s.arg(closedPort());
    QTest::newRow("empty") << QString();
    QTest::newRow("a file") << u"file:///etc/hostname"_s;
    QTest::newRow("no host") << u"https:///x"_s;
}

void TstExamsWeb::pagesThatCannotLoad()
{
    QFETCH(QString, address);
    address.replace(u"{origin}"_s, stub().origin());
    const QUrl url(address);
    auto* fullPage
        = m_fixture.open<FullScreenWebViewPage>(kWindow, [url] { return new FullScreenWebViewPage(url, u"Report"_s); });
    QVERIFY(fullPage);
    // Waits because the 404 and the refused connection are only known once the network has
    // answered.
    QTRY_VERIFY_WITH_TIMEOUT(fullPage->webPage()->isShowingFailure(), 20000);
    QVERIFY(fullPage->webPage()->failureLabel()->isVisible());
    // The text is the same for all rows, so neither the status code nor the address is shown to
    // the user.
    QCOMPARE(fullPage->webPage()->failureLabel()->text(), u"This page could not be loaded."_s);
}

void TstExamsWeb::escapeInTheReportGoesBack()
{
    // The report over the screen that opened it, with the app frame's back keys.
    QVERIFY(m_fixture.open<QLabel>(kWindow, [] { return new QLabel(u"Examination"_s); }));
    new platform::BackKeys(m_fixture.shell.window.get());
    const QUrl url(at(u"/pages/plain.html"_s));
    // Pushed on top of the label instead of opened in its place, so that going back has a screen
    // to return to and the depth falls to 1.
    m_fixture.shell.nav->push(
        std::make_unique<platform::Route>([url] { return new FullScreenWebViewPage(url, u"Report"_s); }));
    auto* report = qobject_cast<FullScreenWebViewPage*>(m_fixture.top());
    QVERIFY(report);
    platform::WebView* view = report->webPage()->view();
    QVERIFY(view);
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), u"Plain"_s, 20000);
    // The keyboard in the page, as after a click into it.
    m_fixture.shell.window.get()->activateWindow();
    // Qt reports no focus widget while none of the application's windows is active, so the steps
    // below depend on this.
    QVERIFY(QTest::qWaitForWindowActive(m_fixture.shell.window.get()));
    view->setFocus(Qt::MouseFocusReason);
    // Focus ends up on a widget inside the view, not on the view itself. isAncestorOf is false for
    // the view itself and for null, so the wait ends only when the inner widget has the keyboard.
    QTRY_VERIFY(view->isAncestorOf(QApplication::focusWidget()));
    // Sent to that inner widget, so the test fails if the web engine keeps Escape to itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_COMPARE(m_fixture.shell.nav->depth(), 1);
    QVERIFY(qobject_cast<QLabel*>(m_fixture.top()));
}

void TstExamsWeb::reportChipOpensItsPage()
{
    // Scripted before the page is opened so that its request finds this answer. The second exam is
    // an empty object, with neither name nor address, and still gets a row with a chip.
    stub().script(u"vle_apis.php"_s, u"std_examination_api"_s,
        reply(u"exam"_s, { exam(u"Mid-term"_s, u"2025"_s, at(u"/pages/plain.html"_s)), QJsonObject {} }));
    auto* list = m_fixture.open<ExamReportPage>(kWindow);
    QVERIFY(list);
    QTRY_COMPARE(list->shownBody(), list->rowList());
    QList<QPushButton*> chips = list->rowList()->findChildren<QPushButton*>(u"reportViewChip"_s);
    QCOMPARE(chips.size(), 2);
    QTest::mouseClick(chips.first(), Qt::LeftButton);
    auto* opened = qobject_cast<FullScreenWebViewPage*>(m_fixture.top());
    QVERIFY(opened);
    QCOMPARE(opened->title(), u"Mid-term"_s);
    QTRY_COMPARE_WITH_TIMEOUT(opened->webPage()->view()->title(), u"Plain"_s, 20000);
    // Back, then the exam without a name or an address.
    QTest::mouseClick(opened->findChild<QPushButton*>(u"titleBarBack"_s), Qt::LeftButton);
    // The list page stays alive beneath the report, which is why the chip pointers found earlier
    // can be used again below.
    QTRY_COMPARE(m_fixture.top(), static_cast<QWidget*>(list));
    QTest::mouseClick(chips.last(), Qt::LeftButton);
    opened = qobject_cast<FullScreenWebViewPage*>(m_fixture.top());
    QVERIFY(opened);
    // "View" is the title used when the exam has no name.
    QCOMPARE(opened->title(), u"View"_s);
    // Not waited for: with no address the failure is shown as soon as the page opens.
    QVERIFY(opened->webPage()->isShowingFailure());
}

void TstExamsWeb::voucherPopup()
{
    stub().script(u"vle_testing.php"_s, u"fees"_s,
        reply(u"fees"_s,
            { voucher(u"KVR-1"_s, u"85,000"_s, u"2025-2026"_s, at(u"/vouchers/1.html"_s)),
                voucher(u"KVR-2"_s, u"85,000"_s) }));
    auto* fees = m_fixture.open<FeePage>(kSmall);
    QVERIFY(fees);
    FeeTable* table = fees->content()->paidList()->table();
    QTRY_COMPARE(table->viewButtons().size(), 2);
    QTest::mouseClick(table->viewButtons().first(), Qt::LeftButton);
    QTRY_VERIFY(m_fixture.shell.nav->findChild<platform::DialogOverlay*>());
    auto* popup = m_fixture.shell.nav->findChild<WebPageView*>(u"feeVoucherPopup"_s);
    QVERIFY(popup);
    // In the 800 by 620 window this gives a popup 572 high and 720 wide.
    QCOMPARE(popup->height(), kSmall.height() - 48);
    QCOMPARE(popup->width(), kSmall.width() - 80);
    // The popup's corner is mapped into the navigator's coordinates to check that no edge is cut
    // off, and the check is repeated until the popup has settled in place.
    QTRY_VERIFY(
        m_fixture.shell.nav->rect().contains(QRect(popup->mapTo(m_fixture.shell.nav, QPoint()), popup->size())));
    QTRY_COMPARE_WITH_TIMEOUT(popup->view()->title(), u"Voucher"_s, 20000);
    QVERIFY(!popup->isShowingFailure());
    // Drawn with the thin dark scroll bar of these pages.
    QTRY_COMPARE_WITH_TIMEOUT(
        run(popup->view(), u"!!document.getElementById('velmora-scroll-bar')"_s), std::optional<QVariant>(true), 5000);
    // Escape closes it; a voucher without an address says it cannot be shown.
    QTest::keyClick(popup, Qt::Key_Escape);
    // Waits until the first popup is really gone; otherwise the search after the next click could
    // find the old one.
    QTRY_VERIFY(!m_fixture.shell.nav->findChild<WebPageView*>(u"feeVoucherPopup"_s));
    QTest::mouseClick(table->viewButtons().last(), Qt::LeftButton);
    QTRY_VERIFY(m_fixture.shell.nav->findChild<WebPageView*>(u"feeVoucherPopup"_s));
    QVERIFY(m_fixture.shell.nav->findChild<WebPageView*>(u"feeVoucherPopup"_s)->isShowingFailure());
}

void TstExamsWeb::pagesShowTheirOwnBackground_data()
{
    QTest::addColumn<bool>("popup");
    QTest::newRow("a report in the full-screen page") << false;
    QTest::newRow("a voucher in its popup") << true;
}

// A page whose style sheet paints its body and form (as the backend's reports, forms and vouchers
// do) shows those colours on the screen, not the app's background through an undrawn page.
void TstExamsWeb::pagesShowTheirOwnBackground()
{
    QFETCH(bool, popup);
    // Both rows show the same page, so a difference between them can only come from the screen
    // around the view.
    const QUrl styled(at(u"/pages/styled_form.html"_s));
    WebPageView* shown = nullptr;
    if (popup) {
        stub().script(u"vle_testing.php"_s, u"fees"_s,
            reply(u"fees"_s, { voucher(u"KVR-1"_s, u"85,000"_s, u"2025-2026"_s, styled.toString()) }));
        auto* fees = m_fixture.open<FeePage>(kSmall);
        QVERIFY(fees);
        FeeTable* table = fees->content()->paidList()->table();
        QTRY_COMPARE(table->viewButtons().size(), 1);
        QTest::mouseClick(table->viewButtons().first(), Qt::LeftButton);
        // The assignment is evaluated again on each try, so shown holds the popup once it exists.
        // The extra parentheses mark it as an assignment and not a mistyped comparison.
        QTRY_VERIFY((shown = m_fixture.shell.nav->findChild<WebPageView*>(u"feeVoucherPopup"_s)));
    } else {
        auto* fullPage = m_fixture.open<FullScreenWebViewPage>(
            kWindow, [styled] { return new FullScreenWebViewPage(styled, u"Mid-term examination"_s); });
        QVERIFY(fullPage);
        shown = fullPage->webPage();
    }
    QTRY_COMPARE_WITH_TIMEOUT(shown->view()->title(), u"Styled form"_s, 20000);
    VERIFY_UNCOVERED(*shown);
    // waitForImage hands back an image, so the condition is tested once more on it; if the wait
    // ran out, the failure message lists the colours that were seen instead.
    const QImage image = screen::waitForImage(*shown, [](const QImage& i) { return webtest::showsStyledForm(i); });
    QVERIFY2(webtest::showsStyledForm(image), qPrintable(screen::commonColours(image)));
}

// With "darkMode" stored the app is dark, and the institution's page, which paints no background,
// is still dark text on a light page.
void TstExamsWeb::privilegeClubOnTheDarkTheme()
{
    // Stored before Core is built so that the frame starts up dark. This test makes its own window
    // and frame instead of using the fixture's.
    platform::PreferenceStore::instance().setBool(PreferenceKeys::darkMode, true);
    shell::setWindowSize(kWindow);
    auto window = std::make_unique<QWidget>();
    window->resize(kWindow);
    auto* frame = new Core(window.get());
    window->show();
    QTRY_VERIFY(AppProvider::registry().of<ThemeNotifier>().isDarkMode());
    QTRY_VERIFY(AppTheme::current().dark);
    const QUrl club(at(u"/privilege-club/"_s));
    frame->navigator()->push(
        std::make_unique<platform::Route>([club] { return new FullScreenWebViewPage(club, u"Privilege Club"_s); }));
    auto* clubPage = qobject_cast<FullScreenWebViewPage*>(frame->navigator()->currentRoute()->widget());
    QVERIFY(clubPage);
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_COMPARE_WITH_TIMEOUT(clubPage->webPage()->view()->title(), u"Privilege Club"_s, 20000);
    VERIFY_UNCOVERED(*clubPage->webPage());
    // The #222 text colour from the style sheet in kSite.
    const QColor text(0x22, 0x22, 0x22);
    const QImage image = screen::waitForImage(*clubPage->webPage(),
        [text](const QImage& i) { return screen::mostly(i, Qt::white, 0.6) && screen::pixelsOf(i, text, 40) >= 200; });
    // The result is kept and not verified yet, because a failing QVERIFY returns at once and would
    // skip the steps that put the light theme back. Beyond the wait's condition, it also requires
    // that no pixel has the dark theme's surface colour.
    const bool ok = screen::mostly(image, Qt::white, 0.6) && screen::pixelsOf(image, text, 40) >= 200
        && screen::pixelsOf(image, darkTheme.surfaceColor) == 0;
    // The frame's look goes back to the light theme for the tests after this one.
    platform::PreferenceStore::instance().remove(PreferenceKeys::darkMode);
    // The dark frame is destroyed before the light theme is set, so it is no longer there to react
    // to the change.
    window.reset();
    AppTheme::setCurrent(lightTheme);
    QApplication::setPalette(lightTheme.palette());
    QVERIFY2(ok, qPrintable(screen::commonColours(image)));
}

void TstExamsWeb::downloadNamedInASnackBar()
{
    const QUrl url(at(u"/pages/download.html"_s));
    auto* fullPage
        = m_fixture.open<FullScreenWebViewPage>(kWindow, [url] { return new FullScreenWebViewPage(url, u"Report"_s); });
    QVERIFY(fullPage);
    // Set before the click, since a download without a folder is refused.
    fullPage->webPage()->setDownloadFolder(m_downloads.path());
    platform::WebView* view = fullPage->webPage()->view();
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), u"Download"_s, 20000);
    run(view, u"document.getElementById('get').click(); 1"_s);
    // The plain name is expected here, without a number, because init left the folder empty.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QDir(m_downloads.path()).filePath(u"report.pdf"_s)), 20000);
    // Waited for separately, as the file can exist before the message about it appears.
    QTRY_VERIFY(platform::SnackBar::current(fullPage));
    QCOMPARE(platform::SnackBar::current(fullPage)->message(), u"Downloaded report.pdf"_s);
}

// ---- Screenshots ----

void TstExamsWeb::screenshots_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280x720") << kWindow;
    QTest::newRow("800x620") << kSmall;
}

// Takes the exams, fees and privilege-club pictures in three sessions, closing and signing in
// again between them; cleanup closes the last. Each page is judged by its pixels before it is
// saved, so a blank page fails instead of becoming a picture.
void TstExamsWeb::screenshots()
{
    QFETCH(QSize, size);
    // Gives for example "_1280x720", which keeps the pictures of the two sizes apart.
    const QString suffix = u"_%1x%2"_s.arg(size.width()).arg(size.height());
    // Only the first exam has an address, and its chip is the one clicked below.
    stub().script(u"vle_apis.php"_s, u"std_examination_api"_s,
        reply(u"exam"_s,
            { exam(u"Mid-term examination"_s, u"2025"_s, at(u"/pages/styled_form.html"_s)),
                exam(u"Quiz 1"_s, u"2025"_s), exam(u"Final examination"_s, u"2024"_s) }));
    auto* list = m_fixture.open<ExamReportPage>(size);
    QTRY_COMPARE(list->shownBody(), list->rowList());
    QVERIFY(screen::saveScreenshot(*list, u"exams_list"_s + suffix));
    // The report its chip opens, drawn on the screen with its own style sheet.
    QTest::mouseClick(list->rowList()->findChildren<QPushButton*>(u"reportViewChip"_s).first(), Qt::LeftButton);
    auto* report = qobject_cast<FullScreenWebViewPage*>(m_fixture.top());
    QVERIFY(report);
    QTRY_COMPARE_WITH_TIMEOUT(report->webPage()->view()->title(), u"Styled form"_s, 20000);
    const QImage reportShown
        = screen::waitForImage(*report->webPage(), [](const QImage& i) { return webtest::showsStyledForm(i); });
    QVERIFY2(webtest::showsStyledForm(reportShown), qPrintable(screen::commonColours(reportShown)));
    QVERIFY(screen::saveScreenshot(*report, u"exam_report"_s + suffix));
    m_fixture.close();

    m_fixture.signIn();
    QJsonArray vouchers;
    // Runs from KVR-0925-0001 to KVR-0925-0004; the first matches the number in the voucher page's
    // heading, and it is the first button that is clicked.
    for (int i = 1; i <= 4; ++i)
        vouchers.append(voucher(u"KVR-0925-000%1"_s.arg(i), u"85,000"_s, u"2025-2026"_s, at(u"/vouchers/1.html"_s)));
    stub().script(u"vle_testing.php"_s, u"fees"_s, reply(u"fees"_s, vouchers));
    auto* fees = m_fixture.open<FeePage>(size);
    FeeTable* table = fees->content()->paidList()->table();
    QTRY_COMPARE(table->viewButtons().size(), 4);
    QVERIFY(screen::saveScreenshot(*fees, u"fees_table"_s + suffix));
    QTest::mouseClick(table->viewButtons().first(), Qt::LeftButton);
    QTRY_VERIFY(m_fixture.shell.nav->findChild<WebPageView*>(u"feeVoucherPopup"_s));
    auto* popup = m_fixture.shell.nav->findChild<WebPageView*>(u"feeVoucherPopup"_s);
    QTRY_COMPARE_WITH_TIMEOUT(popup->view()->title(), u"Voucher"_s, 20000);
    // The voucher's own block colour, on the page's white.
    const auto voucherDrawn = [](const QImage& i) {
        // The white share asked for is only 0.1, against 0.6 for the club page, because the tall
        // coloured block takes up much of the popup.
        return screen::pixelsOf(i, QColor(0xee, 0xee, 0xff)) >= 2000 && screen::mostly(i, Qt::white, 0.1);
    };
    const QImage voucherShown = screen::waitForImage(*popup, voucherDrawn);
    QVERIFY2(voucherDrawn(voucherShown), qPrintable(screen::commonColours(voucherShown)));
    QVERIFY(screen::saveScreenshot(*popup, u"fees_voucher"_s + suffix));
    m_fixture.close();

    m_fixture.signIn();
    const QUrl club(at(u"/privilege-club/"_s));
    auto* clubPage = m_fixture.open<FullScreenWebViewPage>(
        size, [club] { return new FullScreenWebViewPage(club, u"Privilege Club"_s); });
    platform::WebView* view = clubPage->webPage()->view();
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), u"Privilege Club"_s, 20000);
    // The header bar is hidden by script after the page has begun to load, so the picture has to
    // wait for that as well as for the title.
    QTRY_COMPARE_WITH_TIMEOUT(run(view, u"getComputedStyle(document.getElementById('bar')).display"_s),
        std::optional<QVariant>(u"none"_s), 5000);
    // Its text on a white page, without the header bar's blue.
    const auto clubDrawn = [](const QImage& i) {
        // Not one pixel of the bar's #123a6b may remain, which confirms on the screen what the
        // computed style said above.
        return screen::mostly(i, Qt::white, 0.6) && screen::pixelsOf(i, QColor(0x22, 0x22, 0x22), 40) >= 200
            && screen::pixelsOf(i, QColor(0x12, 0x3a, 0x6b)) == 0;
    };
    const QImage clubShown = screen::waitForImage(*clubPage->webPage(), clubDrawn);
    QVERIFY2(clubDrawn(clubShown), qPrintable(screen::commonColours(clubShown)));
    QVERIFY(screen::saveScreenshot(*clubPage, u"privilege_club"_s + suffix));
}

// Creates the QApplication the widgets need and runs the private slots. The moc file is included
// below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TstExamsWeb)
#include "tst_exams_web.moc"
