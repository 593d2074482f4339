/*
 * Runs the dashboard's popups end to end inside one test program, with a local server answering
 * for the dashboard record, pages and pictures. A test loads its list of popups into the dashboard
 * provider, starts a run for the dashboard page, and then follows the navigator's current route to
 * see which dialog or form has come up. The server, environment, preferences and providers are set
 * up once and shared by the tests, while the window, its navigator and the captured log start anew
 * for each. The list has to be loaded before the run starts, and a run has to end before its
 * window goes, because the sign that a run is on is static and would reach into the next test.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "../widgets_shell/screenshot.h"
#include "app/constants/app_assets.h"
#include "app/constants/app_fonts.h"
#include "app/providers/app_provider.h"
#include "app/providers/dashboard_provider.h"
#include "backend_stub.h"
#include "core/data/preference_keys.h"
#include "log_capture.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/web_view.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/back_keys.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/route.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/network_image.h"
#include "presentation/screens/dashboard/pages/home/popups/desktop_popup_dialog.h"
#include "presentation/screens/dashboard/pages/home/popups/dynamic_universal_video_player.h"
#include "presentation/screens/dashboard/pages/home/popups/in_app_form_view.h"
#include "presentation/widgets/icon_button.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_manager.h"

using namespace Qt::StringLiterals;

namespace {

// For waits on a web page or a video, which can take far longer than the five seconds that
// QTRY_VERIFY gives by default.
constexpr int kEngineWaitMs = 20000;
// The expected sizes in the data tables are worked out from these two windows, so a change here
// means new numbers there.
const QSize kWindow(1280, 720);
const QSize kSmall(800, 620);

// Makes a one-colour picture with a word in the middle, encoded in memory so that no image file is
// needed. The letters are an eighth of the height but at least 12 pixels: 300 high gives 37, 1200
// high gives 150.
QByteArray png(QSize size, const QColor& colour, const QString& word)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(qMax(12, size.height() / 8));
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, word);
    // The painter has to let go of the image before it is encoded below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds one record as the dashboard answer carries it. The id is 1 in each record, so the tests
// tell popups apart by type, address and title. The status is the text "1" unless a row passes
// something else.
QJsonObject popup(const QString& type, const QString& address, const QString& title = u"Notice"_s,
    const QJsonValue& active = u"1"_s, const QString& formLink = QString())
{
    QJsonObject record {
        { u"id"_s, 1 },
        { u"popup_type"_s, type },
        { u"pop_des"_s, address },
        { u"title"_s, title },
        { u"form_link"_s, formLink },
    };
    // Undefined leaves the key out altogether, while Null goes in as a JSON null. The rows of
    // showAllOrder use both.
    if (!active.isUndefined())
        record.insert(u"active_status"_s, active);
    return record;
}

// What a dialog shows, as a test names it: its kind and its address.
QString describe(const DesktopPopupDialog* dialog)
{
    QString kind;
    switch (dialog->kind()) {
    case DesktopPopupDialog::Kind::Form:
        kind = u"form"_s;
        break;
    case DesktopPopupDialog::Kind::Video:
        kind = u"video"_s;
        break;
    case DesktopPopupDialog::Kind::Image:
        kind = u"image"_s;
        break;
    }
    // Just the last part of the address is kept, so the expected lists do not depend on the
    // server's port: a form at .../forms/feedback.html becomes "form feedback.html".
    return kind + u" "_s + dialog->popup().popDes().section(u'/', -1);
}

// Where `widget` is in the coordinates of `card`, wherever the two sit in the window.
QRect inCard(const QWidget* widget, const QWidget* card)
{
    // mapTo() needs an ancestor of the widget, and the window is one for both, so the widget need
    // not be a child of the card. The result can be negative: a widget at (990, 88) against a card
    // at (280, 100) gives (710, -12).
    const QWidget* window = card->window();
    return QRect(widget->mapTo(window, QPoint()) - card->mapTo(window, QPoint()), widget->size());
}

}

// The dashboard's popups over a stand-in dashboard page on the root navigator, with the dashboard
// record, the form pages and the pictures served by the backend stub: the order and choice of the
// dialogs, the guard against a second run, closing, the forms a card opens, and what each kind of
// dialog looks like. Forms are real web views in the popup environment.
class TstPopupDialogs final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void showAllOrder_data();
    void showAllOrder();
    void secondRunBetweenDialogsOnlyPrepares();
    void coveredDashboardShowsNothing_data();
    void coveredDashboardShowsNothing();
    void runOfAGoneDashboardDoesNotBlockTheNext();
    void barrierAndEscape_data();
    void barrierAndEscape();
    void formOverTheCard_data();
    void formOverTheCard();
    void formAddressesThatAreNoWebAddress_data();
    void formAddressesThatAreNoWebAddress();
    void formViewSpinnerOnlyUntilTheFirstPage();
    void imageCardFollowsThePicture_data();
    void imageCardFollowsThePicture();
    void videoCardGeometry_data();
    void videoCardGeometry();
    void passThroughEveryKind();
    void screenshots();

private:
    void openWindow(QSize size);
    void loadPopups(const QJsonArray& popups);
    QString at(const QString& path) const { return m_stub.origin() + path; }
    // The dialog on top of the navigator, or nullptr.
    DesktopPopupDialog* topDialog() const;
    // The form opened over a card, or nullptr. The form of a form popup is not found here, since
    // there the overlay holds a DesktopPopupDialog; that one is reached through formView().
    InAppFormView* topForm() const;
    // Counts covered dialogs as well, which topDialog() passes over.
    QList<DesktopPopupDialog*> dialogs() const { return m_window->findChildren<DesktopPopupDialog*>(); }
    // Starts a run and closes each dialog with its close button as it comes, until the run ends.
    QStringList showAndCloseEach();
    // Presses the middle of the widget, in the widget's own coordinates.
    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    // One server for the whole program. Addresses set up in one test stay served in the later
    // ones; cleanup() forgets the recorded requests alone.
    BackendStub m_stub;
    std::unique_ptr<QWidget> m_window;
    // Belongs to m_window as its child, so it is valid for as long as that window and is set to
    // null right after it.
    platform::Navigator* m_nav = nullptr;
    // Guarded, because a test can remove the dashboard's route and then waits for this to turn
    // null.
    QPointer<QWidget> m_dashboard;
};

void TstPopupDialogs::initTestCase()
{
    // Dialogs then come and go without transitions. passThroughEveryKind() turns them on for its
    // own length.
    platform::Navigator::setAnimationsEnabled(false);
    AppFonts::load(AppAssets::root());
    LogCapture::install();
    platform::ModuleLoader::setModuleDirectory(qEnvironmentVariable("VELMORA_BUILD_DIR") + u"/data/modules"_s);
    // The factory comes out of a module, so the module directory has to be set first. Without it
    // no form could be shown, and the whole program stops here with the loader's message.
    QVERIFY2(platform::ModuleLoader::webViewFactory(), qPrintable(platform::ModuleLoader::lastError()));
    // Listening comes before the lines below because the addresses they hand out contain the port.
    QVERIFY(m_stub.listenLocal() != 0);
    m_stub.setKeepAlive(true);
    // The addresses go into the environment before the providers are registered and before the
    // first request is made.
    qputenv("VELMORA_BASE_URL", m_stub.apiBase().toUtf8());
    // The video site's player interface and pictures from the stub's stand-in.
    const QByteArray host = "127.0.0.1:" + QByteArray::number(m_stub.port());
    qputenv("VELMORA_APP_ROOT_URL", m_stub.origin().toUtf8() + '/');
    qputenv("VELMORA_VIDEO_YOUTUBE_HOST", host);
    qputenv("VELMORA_VIDEO_YOUTUBE_THUMBNAIL_HOST", host);
    m_stub.serveFile(u"/iframe_api"_s, qEnvironmentVariable("VELMORA_FIXTURES") + u"/fake_youtube/iframe_api.js"_s,
        "text/javascript");
    m_stub.serveBytes(
        u"/vi/plays01/hqdefault.jpg"_s, png(QSize(480, 360), QColor(0x1d, 0x6f, 0x5f), u"Thumbnail"_s), "image/png");

    // A signed-in student, whose dashboard record carries the popups of each test.
    auto& prefs = platform::PreferenceStore::instance();
    const QJsonObject login { { u"student_id"_s, u"10452"_s }, { u"token"_s, u"tok-123"_s } };
    // The record, the token and the flag are stored together so that they describe one and the
    // same signed-in student.
    prefs.setString(PreferenceKeys::loginResponse, QString::fromUtf8(QJsonDocument(login).toJson()));
    prefs.setString(PreferenceKeys::authToken, u"tok-123"_s);
    prefs.setBool(PreferenceKeys::isLoggedIn, true);
    platform::ProviderRegistry& registry = platform::ProviderRegistry::global();
    // The registry is global, so it is emptied before the providers are put in.
    registry.clear();
    AppProvider::providers(registry);

    // Both form addresses serve this one page. The tests tell the forms apart by address, not by
    // content.
    const QString form = uR"(<!doctype html><html><head><title>Feedback</title></head>
<body style="font:18px sans-serif;margin:32px">
<h1 style="color:#204184">Semester feedback</h1>
<form><label>How was the week? <input name="week"></label> <button type="button">Send</button></form>
<p><a id="next" href="/forms/thanks.html">Next page</a></p></body></html>)"_s;
    m_stub.serveHtml(u"/forms/feedback.html"_s, form);
    m_stub.serveHtml(u"/forms/survey.html"_s, form);
    m_stub.serveHtml(u"/forms/thanks.html"_s, u"<!doctype html><p>Thank you</p>"_s);
    // The sizes are picked for imageCardFollowsThePicture(): wide fits the large window as it is,
    // tall is higher than the window, and huge is wider than either window.
    m_stub.serveBytes(
        u"/images/wide.png"_s, png(QSize(480, 300), QColor(0x2b, 0x4c, 0x7e), u"Welcome back"_s), "image/png");
    m_stub.serveBytes(u"/images/tall.png"_s, png(QSize(300, 1200), QColor(0x8a, 0x3b, 0x12), u"Tall"_s), "image/png");
    m_stub.serveBytes(u"/images/huge.png"_s, png(QSize(2400, 1000), QColor(0x1b, 0x6b, 0x3a), u"Huge"_s), "image/png");
    // Answers with status 404 and plain text, which brings the picture into its failed state.
    m_stub.serve(u"/images/missing.png"_s, StubAnswer::raw("not here", 404, "text/plain"));
    // The clip is read from the test output folder and not made here, so it has to be there before
    // this runs.
    m_stub.serveFile(u"/media/clip.mp4"_s, qEnvironmentVariable("VELMORA_TEST_OUT") + u"/clip.mp4"_s, "video/mp4");
    m_stub.serveHtml(u"/video/lecture.html"_s,
        u"<!doctype html><body style=\"margin:0;background:#246;color:#fff;font:40px sans-serif\">Lecture</body>"_s);
}

void TstPopupDialogs::init()
{
    openWindow(kWindow);
    // Cleared after the window is up, so that the counts of log lines in a test begin with the
    // test itself.
    LogCapture::clear();
}

void TstPopupDialogs::cleanup()
{
    // Whatever a test showed, it painted without a painter's complaint.
    const QStringList complaints = LogCapture::linesContaining({ u"QPainter::"_s, u"Painter not active"_s });
    // At most the first four lines go into the failure message.
    QVERIFY2(complaints.isEmpty(), qPrintable(complaints.mid(0, 4).join(u" | "_s)));
    // Takes routes off from the top until the dashboard's is left, so a test that stopped halfway
    // leaves no dialog behind. This is also what lets its run come to an end.
    if (m_nav)
        while (m_nav->depth() > 1)
            m_nav->removeRoute(m_nav->currentRoute());
    // Removing a dialog's route does not end the run at once; the run finishes as events are
    // handled. Going on earlier would carry the guard into the next test.
    QTRY_VERIFY(!PopupManager::isShowing());
    // The navigator is deleted with the window on the next line, so it stops being the root first.
    platform::Navigator::setRoot(nullptr);
    m_window.reset();
    m_nav = nullptr;
    // The next test can then search the requests for its own without meeting those of this one.
    m_stub.clearRequests();
}

// Builds the window, the navigator and a first page. A test that needs another size calls this
// again after init(): the old window is then destroyed with its navigator, and m_nav and
// m_dashboard move to the new ones.
void TstPopupDialogs::openWindow(QSize size)
{
    // Screen size and media values are set before the page and the dialogs are made. The media
    // height is 31 less than the window's, so 720 gives 689.
    platform::ScreenUtil::init(QSizeF(size));
    platform::MediaQuery::set({ QSizeF(size.width(), size.height() - 31), 0.4, 1.0 });
    m_window = std::make_unique<QWidget>();
    m_window->resize(size);
    m_nav = new platform::Navigator(m_window.get());
    // No layout manages the navigator, so it gets the window's size by hand and would not follow a
    // later resize.
    m_nav->setGeometry(QRect(QPoint(), size));
    platform::Navigator::setRoot(m_nav);
    // The bottom route. With it the depth is 1, the value cleanup() goes down to and
    // showAllOrder() expects at the end.
    m_nav->push(std::make_unique<platform::Route>([] {
        auto* page = new QLabel(u"Dashboard"_s);
        page->setObjectName(u"standInDashboard"_s);
        page->setAlignment(Qt::AlignCenter);
        page->setStyleSheet(u"background: #eef2fa; font: 28px sans-serif;"_s);
        return page;
    }));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // This page is what the tests hand to showAll(), which shows popups only while it is the
    // visible screen.
    m_dashboard = m_nav->currentRoute()->widget();
}

void TstPopupDialogs::loadPopups(const QJsonArray& popups)
{
    // Captured by value in the handler, which gives out a copy for each request; it therefore
    // outlives this function.
    const StubAnswer record = StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"popups"_s, popups } });
    m_stub.setHandler(u"std_dashboard_api.php"_s, u"std_dash_board_api"_s,
        [record](const RecordedRequest&) { return StubAnswer(record); });
    DashboardProvider& provider = AppProvider::registry().of<DashboardProvider>();
    // Runs an event loop until the coroutine is done, so the popups are in the provider when this
    // line returns.
    QCoro::waitFor(provider.getDashboardData());
    // The provider keeps each record, also inactive ones and those without an address. They are
    // sorted out later, when a run starts.
    QCOMPARE(provider.popups().size(), popups.size());
}

// A dialog's route holds an overlay, and the overlay holds the dialog. The result is nullptr with
// no navigator, with a plain page on top, and with a form opened over a card on top.
DesktopPopupDialog* TstPopupDialogs::topDialog() const
{
    platform::Route* top = m_nav ? m_nav->currentRoute() : nullptr;
    auto* overlay = top ? qobject_cast<platform::DialogOverlay*>(top->widget()) : nullptr;
    return overlay ? qobject_cast<DesktopPopupDialog*>(overlay->dialog()) : nullptr;
}

InAppFormView* TstPopupDialogs::topForm() const
{
    platform::Route* top = m_nav ? m_nav->currentRoute() : nullptr;
    auto* overlay = top ? qobject_cast<platform::DialogOverlay*>(top->widget()) : nullptr;
    return overlay ? qobject_cast<InAppFormView*>(overlay->dialog()) : nullptr;
}

// Gives back what was shown, in order. When a wait runs out, a remark is added to the list in
// place of the next dialog, so the comparison in the test shows how far the run came.
QStringList TstPopupDialogs::showAndCloseEach()
{
    QStringList shown;
    PopupManager::showAll(m_dashboard);
    while (PopupManager::isShowing()) {
        // Between two dialogs the run is still on while the dashboard is on top, so the wait is
        // for either the next dialog or the end of the run.
        if (!QTest::qWaitFor([this] { return topDialog() || !PopupManager::isShowing(); }, 5000))
            return shown << u"(no dialog came)"_s;
        DesktopPopupDialog* dialog = topDialog();
        // The run ended during the wait, with nothing more to show.
        if (!dialog)
            break;
        // Noted before the close button is pressed, since the dialog is deleted afterwards.
        shown << describe(dialog);
        QPointer<DesktopPopupDialog> closing(dialog);
        click(dialog->closeButton());
        // Waits until the dialog is deleted, so that the next round cannot take the same one for a
        // new dialog.
        if (!QTest::qWaitFor([&closing] { return !closing; }, 5000))
            return shown << u"(did not close)"_s;
    }
    return shown;
}

// ---------------------------------------------------------------------------------------------

void TstPopupDialogs::showAllOrder_data()
{
    QTest::addColumn<QJsonArray>("popups");
    QTest::addColumn<QStringList>("shown");
    const QString video = at(u"/video/lecture.html"_s);
    const QString image = at(u"/images/wide.png"_s);
    const QString form = at(u"/forms/feedback.html"_s);
    const QString survey = at(u"/forms/survey.html"_s);

    // The two forms are second and fourth in the list and move to the front as feedback, survey.
    // The video and the picture follow in the order they had.
    QTest::newRow("forms first, each group in its order") << QJsonArray {
        popup(u"video"_s, video), popup(u"form"_s, form), popup(u"image"_s, image), popup(u"form"_s, survey)
    } << QStringList { u"form feedback.html"_s, u"form survey.html"_s, u"video lecture.html"_s, u"image wide.png"_s };
    // Of six records two are left. The statuses "0", "2" and "true" count as inactive and the
    // empty address is dropped, while a missing status and a null one count as active.
    QTest::newRow("inactive and empty left out, no status shown")
        << QJsonArray { popup(u"image"_s, image, u"off"_s, u"0"_s), popup(u"image"_s, QString()),
               popup(u"image"_s, at(u"/images/tall.png"_s), u"no status"_s, QJsonValue::Undefined),
               popup(u"image"_s, at(u"/images/huge.png"_s), u"null status"_s, QJsonValue::Null),
               popup(u"form"_s, form, u"two"_s, u"2"_s), popup(u"video"_s, video, u"yes"_s, u"true"_s) }
        << QStringList { u"image tall.png"_s, u"image huge.png"_s };
    // The type is compared without regard to capitals, so "VIDEO" and "Form" are recognised, and
    // "banner" is shown as a picture.
    QTest::newRow("type in capitals, unknown types are pictures")
        << QJsonArray { popup(u"VIDEO"_s, video), popup(u"banner"_s, image), popup(u"Form"_s, form) }
        << QStringList { u"form feedback.html"_s, u"video lecture.html"_s, u"image wide.png"_s };
    // Three forms have a scheme other than http or https and the fourth is https without a host.
    // Each is dropped with a log line, which is where the count of 4 in showAllOrder() comes from.
    QTest::newRow("forms at no web address left out") << QJsonArray { popup(u"form"_s, u"javascript:alert(1)"_s),
        popup(u"form"_s, u"file:///etc/passwd"_s), popup(u"form"_s, u"ftp://127.0.0.1/form"_s),
        popup(u"form"_s, u"https:no-host"_s), popup(u"image"_s, image) }
                                                      << QStringList { u"image wide.png"_s };
    QTest::newRow("none") << QJsonArray {} << QStringList {};
}

void TstPopupDialogs::showAllOrder()
{
    QFETCH(QJsonArray, popups);
    QFETCH(QStringList, shown);
    loadPopups(popups);
    QCOMPARE(showAndCloseEach(), shown);
    QVERIFY(!PopupManager::isShowing());
    // Back on the dashboard, nothing left over it.
    QCOMPARE(m_nav->depth(), 1);
    // The row is picked by its name, so renaming it would quietly drop this check.
    if (QString::fromLatin1(QTest::currentDataTag()).contains(u"no web address"_s))
        QCOMPARE(LogCapture::linesContaining({ u"POPUP: form skipped, not an http or https address"_s }).size(), 4);
}

void TstPopupDialogs::secondRunBetweenDialogsOnlyPrepares()
{
    loadPopups({ popup(u"image"_s, at(u"/images/wide.png"_s), u"First"_s),
        popup(u"image"_s, at(u"/images/tall.png"_s), u"Second"_s) });
    PopupManager::showAll(m_dashboard);
    QTRY_VERIFY(topDialog());
    QCOMPARE(topDialog()->popup().title(), u"First"_s);

    // While a dialog is up the dashboard is covered.
    PopupManager::showAll(m_dashboard);
    // The call counts as a covered dashboard, not as a second run: where the page is covered, that
    // is the reason logged.
    QCOMPARE(LogCapture::linesContaining({ u"POPUP: skipped, dashboard is not the visible screen"_s }).size(), 1);

    // Closed: the dashboard is on top until the run opens its next dialog, and a call then finds
    // the run on.
    click(topDialog()->closeButton());
    // No wait may come between the click and the call below. Events would be handled, the run
    // would open its second dialog, and the call would find the dashboard covered again.
    QVERIFY(PopupManager::isOnTop(m_dashboard));
    PopupManager::showAll(m_dashboard);
    QCOMPARE(LogCapture::linesContaining({ u"POPUP: skipped, popups are already showing"_s }).size(), 1);

    QTRY_VERIFY(topDialog());
    QCOMPARE(topDialog()->popup().title(), u"Second"_s);
    // Had the call in between started a run of its own, there would be two dialogs now.
    QCOMPARE(dialogs().size(), 1);
    click(topDialog()->closeButton());
    QTRY_VERIFY(!PopupManager::isShowing());
    // Leaves time for a dialog that should not come, since an absence cannot be waited for.
    QTest::qWait(50);
    QVERIFY(!topDialog());
    // The guard is off: the next run shows them again.
    QCOMPARE(showAndCloseEach(), (QStringList { u"image wide.png"_s, u"image tall.png"_s }));
}

void TstPopupDialogs::coveredDashboardShowsNothing_data()
{
    QTest::addColumn<bool>("coveredFirst"); // covered before the run, or between its dialogs
    QTest::newRow("before the run") << true;
    QTest::newRow("while a dialog is up") << false;
}

void TstPopupDialogs::coveredDashboardShowsNothing()
{
    QFETCH(bool, coveredFirst);
    loadPopups({ popup(u"image"_s, at(u"/images/wide.png"_s), u"First"_s),
        popup(u"image"_s, at(u"/images/tall.png"_s), u"Second"_s) });
    // Puts a plain page on top of the navigator, over the dashboard and over any dialog.
    const auto cover
        = [this] { m_nav->push(std::make_unique<platform::Route>([] { return new QLabel(u"Notifications"_s); })); };
    if (coveredFirst) {
        cover();
        PopupManager::showAll(m_dashboard);
        // Checked without waiting: a refused call leaves the guard off.
        QVERIFY(!PopupManager::isShowing());
        QCOMPARE(LogCapture::linesContaining({ u"POPUP: skipped, dashboard is not the visible screen"_s }).size(), 1);
    } else {
        PopupManager::showAll(m_dashboard);
        QTRY_VERIFY(topDialog());
        QPointer<DesktopPopupDialog> first = topDialog();
        cover(); // over the dialog
        // The button's own click() is called because the dialog lies under the pushed page, where
        // no mouse press would reach it.
        first->closeButton()->click();
        QTRY_VERIFY(!first);
        // The run stops: the dashboard is no longer the visible screen.
        QTRY_VERIFY(!PopupManager::isShowing());
    }
    // A second dialog would have had time to come up by now. The check after it also looks at
    // covered dialogs.
    QTest::qWait(50);
    QVERIFY(dialogs().isEmpty());
}

void TstPopupDialogs::runOfAGoneDashboardDoesNotBlockTheNext()
{
    loadPopups({ popup(u"image"_s, at(u"/images/wide.png"_s), u"Old"_s) });
    PopupManager::showAll(m_dashboard);
    QTRY_VERIFY(topDialog());
    QPointer<DesktopPopupDialog> old = topDialog();

    // The dashboard goes (its route removed under the dialog) and a new one comes on top.
    m_nav->removeRoute(m_nav->routeOf(m_dashboard));
    // The page is not deleted within the removal itself, so its going is waited for. The old
    // dialog stays up, as its route is a separate one.
    QTRY_VERIFY(!m_dashboard);
    m_nav->push(std::make_unique<platform::Route>([] { return new QLabel(u"New dashboard"_s); }));
    QPointer<QWidget> fresh = m_nav->currentRoute()->widget();
    PopupManager::showAll(fresh);
    // The old dialog is still alive below the new page, so it has to be ruled out by comparison.
    QTRY_VERIFY(topDialog() && topDialog() != old);
    QPointer<DesktopPopupDialog> current = topDialog();

    // The old run ends when its dialog goes; it leaves the new run's guard alone.
    old->closeButton()->click();
    QTRY_VERIFY(!old);
    QTest::qWait(50);
    // The old run has just finished. If it had switched the guard off on its way out, this would
    // be false although the new dialog is still up.
    QVERIFY(PopupManager::isShowing());
    QVERIFY(current);
    current->closeButton()->click();
    QTRY_VERIFY(!PopupManager::isShowing());
}

void TstPopupDialogs::barrierAndEscape_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("escape"); // else a press on the barrier
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("inThePage"); // Escape typed with the keyboard in the popup's web page
    // Each kind gives two rows, a press on the barrier and the Escape key. A form is the kind that
    // neither of them closes.
    const struct {
        const char* name;
        QString type;
        QString title;
        bool closes;
    } kinds[] = {
        { "image", u"image"_s, u"Library"_s, true },
        { "video", u"video"_s, u"Lecture"_s, true },
        { "video without title", u"video"_s, QString(), true },
        { "form", u"form"_s, u"Feedback"_s, false },
    };
    for (const auto& kind : kinds) {
        QTest::addRow("%s, barrier", kind.name) << kind.type << kind.title << false << kind.closes << false;
        QTest::addRow("%s, Escape", kind.name) << kind.type << kind.title << true << kind.closes << false;
    }
    // A row of its own, because here the key goes to the web page's widget and not to the overlay.
    QTest::addRow("video, Escape in its page") << u"video"_s << u"Lecture"_s << true << true << true;
}

void TstPopupDialogs::barrierAndEscape()
{
    QFETCH(QString, type);
    QFETCH(QString, title);
    QFETCH(bool, escape);
    QFETCH(bool, closes);
    QFETCH(bool, inThePage);
    const QString address = type == u"form"_s ? at(u"/forms/feedback.html"_s)
        : type == u"video"_s                  ? at(u"/video/lecture.html"_s)
                                              : at(u"/images/wide.png"_s);
    loadPopups({ popup(type, address, title) });
    PopupManager::showAll(m_dashboard);
    QTRY_VERIFY(topDialog());
    QPointer<DesktopPopupDialog> dialog = topDialog();
    // The keys and presses below are sent to the overlay that surrounds the dialog.
    auto* overlay = platform::DialogOverlay::of(dialog);
    if (inThePage) {
        // The page's own widget has the keyboard, as after a click into the playing video.
        new platform::BackKeys(m_window.get());
        // The web view does not have to be there as soon as the dialog is, so it is waited for
        // before it is used.
        QTRY_VERIFY_WITH_TIMEOUT(dialog->findChild<platform::WebView*>(), 20000);
        auto* view = dialog->findChild<platform::WebView*>();
        // A title shows that the engine has taken up the page; before that, the view would not be
        // ready for the keyboard.
        QTRY_VERIFY_WITH_TIMEOUT(!view->title().isEmpty(), 20000);
        m_window.get()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        view->setFocus(Qt::MouseFocusReason);
        // The focus lands on a widget inside the view, not on the view, so the key is sent to
        // whichever widget has it.
        QTRY_VERIFY(view->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else if (escape)
        QTest::keyClick(overlay, Qt::Key_Escape);
    else
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(4, overlay->height() - 4));
    // The press above lands 4 pixels in from the bottom left corner, (4, 716) in the large window.
    // Cards keep at least 20 pixels from the edges, so this point is on the barrier.
    if (closes) {
        QTRY_VERIFY(!dialog);
        QTRY_VERIFY(!PopupManager::isShowing());
        return;
    }
    // A dialog that closes by mistake gets time to do so before it is checked that it is still
    // there.
    QTest::qWait(100);
    QVERIFY(dialog);
    QVERIFY(PopupManager::isShowing());
    // A form fills the window and closes by its own button only.
    QCOMPARE(dialog->geometry(), QRect(QPoint(), m_nav->size()));
    click(dialog->closeButton());
    QTRY_VERIFY(!dialog);
}

void TstPopupDialogs::formOverTheCard_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("formTitle");
    QTest::newRow("video card, Open Link") << u"video"_s << u"Orientation week"_s << u"Orientation week"_s;
    // Without a title of its own the form is headed "Form". A title of blanks alone, as in the
    // last row, counts as none.
    QTest::newRow("video card without title") << u"video"_s << QString() << u"Form"_s;
    QTest::newRow("image card, a tap on it") << u"image"_s << u"Welcome back"_s << u"Welcome back"_s;
    QTest::newRow("image card without title") << u"image"_s << u"  "_s << u"Form"_s;
}

void TstPopupDialogs::formOverTheCard()
{
    QFETCH(QString, type);
    QFETCH(QString, title);
    QFETCH(QString, formTitle);
    const QString form = at(u"/forms/survey.html"_s);
    const QString address = type == u"video"_s ? at(u"/video/lecture.html"_s) : at(u"/images/wide.png"_s);
    // The blanks around the link are on purpose: the card has to give it back trimmed, as compared
    // below.
    loadPopups({ popup(type, address, title, u"1"_s, u"  "_s + form + u" "_s) });
    PopupManager::showAll(m_dashboard);
    QTRY_VERIFY(topDialog());
    QPointer<DesktopPopupDialog> card = topDialog();
    QCOMPARE(card->formLink(), form);
    // A video card opens its link with a button. An image card has none and takes a tap on the
    // card itself.
    if (type == u"video"_s) {
        QVERIFY(card->openLinkButton());
        QCOMPARE(card->openLinkButton()->text(), u"Open Link"_s);
        click(card->openLinkButton());
    } else {
        QVERIFY(card->image());
        // The card is laid out anew when the picture arrives, so the point to tap is taken after
        // that.
        QTRY_COMPARE(card->image()->state(), platform::NetworkImage::State::Loaded);
        QTest::mouseClick(card->card(), Qt::LeftButton, {}, card->image()->geometry().center());
    }
    QTRY_VERIFY(topForm());
    InAppFormView* view = topForm();
    QCOMPARE(view->url(), form);
    QCOMPARE(view->title(), formTitle);
    QVERIFY(view->webView());
    // The page's address is compared after loading, when the view has settled on it.
    QTRY_VERIFY_WITH_TIMEOUT(!view->isLoading(), kEngineWaitMs);
    QCOMPARE(view->webView()->url(), QUrl(form));
    // The card is still there below the form, and the run waits on it.
    QVERIFY(card);
    QVERIFY(card->isVisible());
    QVERIFY(PopupManager::isShowing());
    // A second tap on the covered card cannot open another form.
    QCOMPARE(m_window->findChildren<InAppFormView*>().size(), 1);

    click(view->closeButton());
    QTRY_VERIFY(topDialog() == card);
    // The card takes the form as closed a little after the form has left the top, hence a wait of
    // its own.
    QTRY_VERIFY(!card->isFormOpen());
    QCOMPARE(m_window->findChildren<InAppFormView*>().size(), 0);
    click(card->closeButton());
    QTRY_VERIFY(!PopupManager::isShowing());
}

// These are links on cards, not form popups: a bad one takes away the way to the form, but the
// card itself is still shown.
void TstPopupDialogs::formAddressesThatAreNoWebAddress_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("javascript") << u"javascript:alert(document.cookie)"_s;
    QTest::newRow("file") << u"file:///etc/passwd"_s;
    QTest::newRow("data") << u"data:text/html,<script>alert(1)</script>"_s;
    QTest::newRow("custom scheme") << u"ms-settings:privacy"_s;
    QTest::newRow("http without host") << u"http:/forms/a.html"_s;
    QTest::newRow("relative") << u"/forms/a.html"_s;
}

void TstPopupDialogs::formAddressesThatAreNoWebAddress()
{
    QFETCH(QString, link);
    loadPopups({ popup(u"video"_s, at(u"/video/lecture.html"_s), u"Lecture"_s, u"1"_s, link),
        popup(u"image"_s, at(u"/images/wide.png"_s), u"Picture"_s, u"1"_s, link) });
    PopupManager::showAll(m_dashboard);
    QTRY_VERIFY(topDialog());
    // The video card has no button for it.
    DesktopPopupDialog* video = topDialog();
    QCOMPARE(video->kind(), DesktopPopupDialog::Kind::Video);
    // A link that is no web address is treated like no link at all, which is why the button is
    // missing as well.
    QVERIFY(video->formLink().isEmpty());
    QVERIFY(!video->openLinkButton());
    click(video->closeButton());
    // A tap on the image card opens nothing.
    QTRY_VERIFY(topDialog() && topDialog()->kind() == DesktopPopupDialog::Kind::Image);
    DesktopPopupDialog* image = topDialog();
    // The tap has to meet a loaded picture, or the test would pass for the wrong reason.
    QTRY_COMPARE(image->image()->state(), platform::NetworkImage::State::Loaded);
    QTest::mouseClick(image->card(), Qt::LeftButton, {}, image->image()->geometry().center());
    // Time for a form to open, were the tap to open one.
    QTest::qWait(100);
    QVERIFY(!topForm());
    QCOMPARE(topDialog(), image);
    // Nor does asking for the form directly.
    PopupManager::openForm(m_dashboard, link, u"Form"_s);
    QTest::qWait(50);
    QVERIFY(!topForm());
    // The video card is closed by now and the image card holds no web view, so one found here
    // could only come from a form.
    QVERIFY(m_window->findChildren<platform::WebView*>().isEmpty());
    // One line is expected for each of the two cards and one for the direct call. More are
    // accepted, as a link may be checked more than once.
    QVERIFY(LogCapture::linesContaining({ u"POPUP: form skipped, not an http or https address"_s }).size() >= 3);
    click(image->closeButton());
    QTRY_VERIFY(!PopupManager::isShowing());
}

void TstPopupDialogs::formViewSpinnerOnlyUntilTheFirstPage()
{
    StubAnswer slow = StubAnswer::raw(
        "<!doctype html><title>Slow</title><a id='next' href='/forms/thanks.html'>next</a>", 200, "text/html");
    // Holds the answer back for 400 milliseconds, so that the spinner can be seen before the page
    // is there.
    slow.delayMs = 400;
    m_stub.serve(u"/forms/slow.html"_s, slow);
    loadPopups({ popup(u"form"_s, at(u"/forms/slow.html"_s), QString()) });
    PopupManager::showAll(m_dashboard);
    QTRY_VERIFY(topDialog());
    DesktopPopupDialog* dialog = topDialog();
    InAppFormView* view = dialog->formView();
    QVERIFY(view);
    // A form popup without a title is headed "Required Form", unlike a form opened from a card,
    // which is headed "Form".
    QCOMPARE(view->title(), u"Required Form"_s);
    QVERIFY(dialog->isLoading());
    QVERIFY(view->spinner()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isLoading(), kEngineWaitMs);
    QVERIFY(!view->spinner()->isVisible());
    // Looks for the page among the requests the server recorded, so that an error page ending the
    // loading state would not pass for the real one.
    bool asked = false;
    for (const RecordedRequest& request : m_stub.requests())
        asked = asked || request.path == u"/forms/slow.html"_s;
    QVERIFY(asked);

    // Every navigation is allowed, and a later page brings no spinner back.
    QSignalSpy finished(view->webView(), &platform::WebView::loadFinished);
    view->webView()->runScript(u"document.getElementById('next').click()"_s);
    QVERIFY(finished.wait(kEngineWaitMs));
    QTRY_COMPARE(view->webView()->url(), QUrl(at(u"/forms/thanks.html"_s)));
    QVERIFY(!view->spinner()->isVisible());
    QVERIFY(!dialog->isLoading());
    click(view->closeButton());
    QTRY_VERIFY(!PopupManager::isShowing());
}

// The picture sizes follow from the window less 20 pixels on each side.
void TstPopupDialogs::imageCardFollowsThePicture_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSize>("picture"); // the picture's area in the card
    QTest::addColumn<bool>("failed");
    QTest::newRow("its own size") << kWindow << u"/images/wide.png"_s << QString() << QSize(480, 300) << false;
    // The height is 720 - 2 * 20 = 680. At that height the picture would be 300 * 680 / 1200 = 170
    // wide, yet the area stays 280 wide.
    QTest::newRow("tall: narrowed to fit") << kWindow << u"/images/tall.png"_s << QString() << QSize(280, 680) << false;
    // The width is 800 - 2 * 20 = 760, and the height 1000 * 760 / 2400 = 316.67, cut to 316.
    QTest::newRow("huge: within the window")
        << kSmall << u"/images/huge.png"_s << QString() << QSize(760, 316) << false;
    // With no picture to go by, the area takes a fixed 280 by 128. This is also the one row with a
    // title.
    QTest::newRow("not found: broken picture")
        << kWindow << u"/images/missing.png"_s << u"Library"_s << QSize(280, 128) << true;
}

void TstPopupDialogs::imageCardFollowsThePicture()
{
    QFETCH(QSize, window);
    QFETCH(QString, path);
    QFETCH(QString, title);
    QFETCH(QSize, picture);
    QFETCH(bool, failed);
    // init() has already opened the large window.
    if (window != kWindow)
        openWindow(window);
    loadPopups({ popup(u"image"_s, at(path), title) });
    PopupManager::showAll(m_dashboard);
    QTRY_VERIFY(topDialog());
    DesktopPopupDialog* dialog = topDialog();
    const auto expected = failed ? platform::NetworkImage::State::Failed : platform::NetworkImage::State::Loaded;
    QTRY_COMPARE(dialog->image()->state(), expected);
    // The area gets its final size some time after the state changes, so this waits too.
    QTRY_COMPARE(dialog->image()->size(), picture);
    // The card is centred and keeps 20 pixels from every edge of the window.
    const QRect card(dialog->card()->mapTo(m_nav, QPoint()), dialog->card()->size());
    // In the large window the card has to lie within 1240 by 680 at (20, 20). The message gives
    // its place and size.
    QVERIFY2(QRect(QPoint(), window).marginsRemoved(QMargins(20, 20, 20, 20)).contains(card),
        qPrintable(QString::number(card.x()) + u","_s + QString::number(card.y()) + u" "_s
            + QString::number(card.width()) + u"x"_s + QString::number(card.height())));
    // Allows a few pixels for rounding and for a centre that QRect counts inclusively.
    QVERIFY(qAbs(card.center().x() - window.width() / 2) <= 4);
    if (!title.isEmpty())
        QCOMPARE(dialog->titleLabel()->text(), title);
    // Its close button sits in the top right corner, 4 pixels in.
    const QRect close = inCard(dialog->closeButton(), dialog->card());
    QCOMPARE(close.topRight(), QPoint(dialog->card()->width() - 1 - 4, 4));
    QCOMPARE(close.size(), QSize(36, 36));
    click(dialog->closeButton());
    QTRY_VERIFY(!PopupManager::isShowing());
}

// The width is 90 % of the window but at most 720. 1280 would give 1152 and is capped, 800 gives
// just 720, and 600 gives 540. In the low window the height sets the limit, so no exact width is
// given.
void TstPopupDialogs::videoCardGeometry_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("formLink");
    QTest::addColumn<int>("width"); // 0: narrower than 720, so that it fits the window's height
    QTest::newRow("wide window: at most 720") << kWindow << u"Lecture"_s << true << 720;
    QTest::newRow("small window: 90 %") << kSmall << u"Lecture"_s << false << 720;
    QTest::newRow("narrow window: 90 %") << QSize(600, 620) << QString() << true << 540;
    QTest::newRow("low window: narrowed to fit") << QSize(1000, 400) << u"Lecture"_s << true << 0;
}

void TstPopupDialogs::videoCardGeometry()
{
    QFETCH(QSize, window);
    QFETCH(QString, title);
    QFETCH(bool, formLink);
    QFETCH(int, width);
    openWindow(window);
    loadPopups({ popup(
        u"video"_s, at(u"/video/lecture.html"_s), title, u"1"_s, formLink ? at(u"/forms/survey.html"_s) : QString()) });
    PopupManager::showAll(m_dashboard);
    QTRY_VERIFY(topDialog());
    DesktopPopupDialog* dialog = topDialog();
    QWidget* card = dialog->card();
    const QRect inWindow(card->mapTo(m_nav, QPoint()), card->size());
    // One pixel of rounding is allowed. The low window has bounds instead: below 720 and not under
    // 240.
    if (width > 0)
        QVERIFY2(qAbs(inWindow.width() - width) <= 1, qPrintable(QString::number(inWindow.width())));
    else
        QVERIFY2(inWindow.width() < 720 && inWindow.width() >= 240, qPrintable(QString::number(inWindow.width())));
    // right() and bottom() are the last pixels inside the card, so "less than" leaves the full 20
    // pixels at the sides and 24 above and below.
    QVERIFY(inWindow.left() >= 20 && inWindow.right() < window.width() - 20);
    QVERIFY(inWindow.top() >= 24 && inWindow.bottom() < window.height() - 24);
    // The picture is 16 by 9 across the card.
    const QRect video = dialog->videoPlayer()->geometry();
    QCOMPARE(video.width(), card->width());
    // A card 720 wide has a video 720 * 9 / 16 = 405 high.
    QVERIFY(qAbs(video.height() - video.width() * 9 / 16) <= 1);
    // The button and the title label are not merely hidden when there is nothing for them: the
    // pointers are null.
    QCOMPARE(bool(dialog->openLinkButton()), formLink);
    QCOMPARE(bool(dialog->titleLabel()), !title.isEmpty());
    // With a title the close button sits inside the card; without one it reaches 12 beyond its
    // corner, on a dark disc.
    const QRect close = inCard(dialog->closeButton(), card);
    const IconButton::Look look = dialog->closeButton()->look();
    if (title.isEmpty()) {
        // The button's widget is larger than its disc by the shadow on each side. Taking that off
        // gives the disc, whose corner on a card 720 wide is at (731, -12).
        const int shadow = IconButton::kShadow;
        QCOMPARE(close.adjusted(shadow, shadow, -shadow, -shadow).topRight(), QPoint(card->width() - 1 + 12, -12));
        QCOMPARE(look.background.alpha(), 222);
    } else {
        // Ten pixels in from the corner: (709, 10) on a card 720 wide.
        QCOMPARE(close.topRight(), QPoint(card->width() - 1 - 10, 10));
        QCOMPARE(look.background, QColor(0xF5, 0xF5, 0xF5));
    }
    // A press on the close button closes the card, also where it lies beyond the card.
    click(dialog->closeButton());
    QTRY_VERIFY(!PopupManager::isShowing());
}

void TstPopupDialogs::passThroughEveryKind()
{
    // The popups as a student goes through them, with the transitions a student sees (the paint
    // of a page fading out over what comes next is where painters collided): each shown with what
    // it holds, then closed. cleanup() reads the log.
    platform::Navigator::setAnimationsEnabled(true);
    // Animations are switched off again however the test ends, also when a failed check returns
    // early; the setting is static and would slow or upset the tests after it.
    const auto still = qScopeGuard([] { platform::Navigator::setAnimationsEnabled(false); });
    // The form is already first, so the dialogs come in the order of this list. The clip and the
    // video site's address each appear with and without a title, since the two layouts differ.
    loadPopups({ popup(u"form"_s, at(u"/forms/feedback.html"_s), u"Semester feedback"_s),
        popup(u"image"_s, at(u"/images/wide.png"_s), u"Welcome back"_s, u"1"_s, at(u"/forms/survey.html"_s)),
        popup(u"video"_s, at(u"/media/clip.mp4"_s), u"Orientation week"_s),
        popup(u"video"_s, u"https://youtu.be/plays01"_s, u"Welcome week"_s),
        popup(u"video"_s, at(u"/media/clip.mp4"_s), QString()),
        popup(u"video"_s, u"https://youtu.be/plays01"_s, QString()),
        popup(u"video"_s, at(u"/video/lecture.html"_s), u"Lecture"_s) });
    PopupManager::showAll(m_dashboard);
    QStringList shown;
    while (PopupManager::isShowing()) {
        // The run can also end during this wait, which the check below turns into the end of the
        // loop.
        QTRY_VERIFY(topDialog() || !PopupManager::isShowing());
        DesktopPopupDialog* dialog = topDialog();
        if (!dialog)
            break;
        shown << describe(dialog);
        // Each kind has its own sign of being ready: a form has loaded, a player no longer shows
        // its poster, a picture is there. The dialog is not closed before that, so the content
        // itself gets painted.
        if (dialog->formView())
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->isLoading(), kEngineWaitMs);
        if (auto* video = qobject_cast<DynamicUniversalVideoPlayer*>(dialog->videoPlayer()))
            QTRY_VERIFY_WITH_TIMEOUT(!video->showsPoster(), kEngineWaitMs);
        if (dialog->image())
            QTRY_COMPARE(dialog->image()->state(), platform::NetworkImage::State::Loaded);
        QPointer<DesktopPopupDialog> closing(dialog);
        click(dialog->closeButton());
        // With transitions on, the dialog lives on until it has faded out. Waiting for its end
        // keeps topDialog() from giving the same one twice.
        QTRY_VERIFY(!closing);
    }
    QCOMPARE(shown,
        (QStringList { u"form feedback.html"_s, u"image wide.png"_s, u"video clip.mp4"_s, u"video plays01"_s,
            u"video clip.mp4"_s, u"video plays01"_s, u"video lecture.html"_s }));
}

void TstPopupDialogs::screenshots()
{
    // The names go into the picture files' names, so they have to differ from each other.
    const struct {
        const char* name;
        QJsonObject popup;
    } kinds[] = {
        { "form", popup(u"form"_s, at(u"/forms/feedback.html"_s), u"Semester feedback"_s) },
        { "video",
            popup(
                u"video"_s, at(u"/video/lecture.html"_s), u"Orientation week"_s, u"1"_s, at(u"/forms/survey.html"_s)) },
        { "video_untitled", popup(u"video"_s, at(u"/video/lecture.html"_s), QString()) },
        { "image",
            popup(u"image"_s, at(u"/images/wide.png"_s), u"Welcome back"_s, u"1"_s, at(u"/forms/survey.html"_s)) },
        { "image_missing", popup(u"image"_s, at(u"/images/missing.png"_s), u"Library closed"_s) },
    };
    // Each kind is shown in both windows, ten pictures in all, each in a window and a run of its
    // own.
    for (const QSize size : { kWindow, kSmall }) {
        for (const auto& kind : kinds) {
            openWindow(size);
            loadPopups({ kind.popup });
            PopupManager::showAll(m_dashboard);
            QTRY_VERIFY(topDialog());
            DesktopPopupDialog* dialog = topDialog();
            if (dialog->formView())
                QTRY_VERIFY_WITH_TIMEOUT(!dialog->isLoading(), kEngineWaitMs);
            if (auto* video = qobject_cast<DynamicUniversalVideoPlayer*>(dialog->videoPlayer()))
                QTRY_VERIFY_WITH_TIMEOUT(!video->showsPoster(), kEngineWaitMs);
            // Failed is accepted too, because one of the kinds shows a picture that is not found.
            if (dialog->image())
                QTRY_VERIFY(dialog->image()->state() == platform::NetworkImage::State::Loaded
                    || dialog->image()->state() == platform::NetworkImage::State::Failed);
            QTest::qWait(300); // the page paints
            // For example popup_form_1280x720.
            const QString name = u"popup_%1_%2x%3"_s.arg(QLatin1String(kind.name)).arg(size.width()).arg(size.height());
            QVERIFY(screen::saveScreenshot(*dialog, name));
            // A dialog that painted nothing but a flat area would have only a handful of colours.
            QVERIFY(colourCount(screen::widgetImage(*dialog)) > 8);
            // Finds the smallest text in the dialog. Below 11 pixels the test fails and names the
            // text; a size of 0 passes.
            const auto [pixels, text] = smallestText(*dialog);
            QVERIFY2(pixels == 0 || pixels >= 11, qPrintable(text));
            click(dialog->closeButton());
            QTRY_VERIFY(!PopupManager::isShowing());
        }
    }
}

// Makes the application object and runs the private slots. The generated file included after it is
// needed because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TstPopupDialogs)
#include "tst_popup_dialogs.moc"
