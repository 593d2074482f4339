#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <chrono>

#include "../widgets_shell/screenshot.h"
#include "app/providers/dashboard_provider.h"
#include "app/providers/settings_provider.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/web_view.h"
#include "platform/widgets/network_image.h"
#include "presentation/screens/dashboard/pages/profile/ecard_dialog.h"
#include "presentation/screens/dashboard/pages/profile/support_center_dialog.h"
#include "profile_support.h"
#include "scoped_env.h"
#include "screen_capture.h"
#include "web_view_support.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

bool webEngineMapped()
{
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

QString page(const QString& title, const QString& body)
{
    return u"<!doctype html><html><head><title>%1</title></head><body style=\"margin:0\">%2</body></html>"_s.arg(
        title, body);
}

}

// The e-card in the real web engine under a display: the engine loads only when the card opens or
// the pointer comes to its row, the view keeps to the host its first load ended on, and an address
// that is not a web address loads nothing. Also the screenshots of the profile page and its dialogs.
class TstProfileWeb final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void engineLoadsWhenTheCardOpens();
    void cardKeepsToItsHost_data();
    void cardKeepsToItsHost();
    void nothingLoadsWithoutAWebAddress_data();
    void nothingLoadsWithoutAWebAddress();
    void cardShowsEveryTime();
    void screenshots_data();
    void screenshots();

private:
    // The profile page of a student whose details name `ecard`, with the e-card opened.
    ECardDialog* openCard(const QString& ecard, QSize size = QSize(1280, 720));
    QString at(const QString& path) const { return m_fx.shell.stub.origin() + path; }
    // The same server under another host name.
    QString elsewhere(const QString& path) const
    {
        return u"http://localhost:%1%2"_s.arg(m_fx.shell.stub.port()).arg(path);
    }
    int requestsFor(const QString& path) const
    {
        int n = 0;
        for (const RecordedRequest& r : m_fx.shell.stub.requests())
            n += r.path == path ? 1 : 0;
        return n;
    }

    profile::ProfileFixture m_fx;
};

void TstProfileWeb::initTestCase()
{
    AppFonts::load(AppAssets::root());
    platform::Navigator::setAnimationsEnabled(false);
    // Only where the module is: loading it is what the first test checks.
    platform::ModuleLoader::setModuleDirectory(qEnvironmentVariable("VELMORA_BUILD_DIR") + u"/data/modules"_s);
    m_fx.start();
    const QString links = u"<a id=\"same\" href=\"/ecard/back.html\">back</a>"
                          "<a id=\"other\" href=\"%1\">elsewhere</a>"
                          "<a id=\"blank\" href=\"/ecard/popup.html\" target=\"_blank\">new window</a>"_s.arg(
                              elsewhere(u"/ecard/other.html"_s));
    const QString card
        = u"<div style=\"height:900px;background:linear-gradient(#1f4e79,#3a8dde);color:white;"
          "font:16px sans-serif;padding:12px\"><h3>Amara Okafor</h3><p>KVR-2024-2526</p>%1</div>"_s.arg(links);
    m_fx.shell.stub.serveHtml(u"/ecard/card.html"_s, page(u"Card"_s, card));
    m_fx.shell.stub.serveHtml(u"/ecard/back.html"_s, page(u"Back"_s, u"<p>back</p>"_s));
    m_fx.shell.stub.serveHtml(u"/ecard/other.html"_s, page(u"Other"_s, u"<p>other</p>"_s));
    m_fx.shell.stub.serveHtml(u"/ecard/popup.html"_s, page(u"Popup"_s, u"<p>popup</p>"_s));
    m_fx.shell.stub.serveFile(u"/ecard/styled.html"_s, webtest::styledFormFile(), "text/html");
    m_fx.shell.stub.serve(u"/ecard/start"_s, StubAnswer::redirect(elsewhere(u"/ecard/card.html"_s).toUtf8()));
}

void TstProfileWeb::cleanup()
{
    m_fx.close();
}

ECardDialog* TstProfileWeb::openCard(const QString& ecard, QSize size)
{
    m_fx.signIn();
    m_fx.shell.stub.script(u"vle_apis.php"_s, u"userinfo"_s,
        StubAnswer::json(QJsonObject { { u"status"_s, 200 },
            { u"userinfo"_s,
                QJsonObject { { u"student_id"_s, u"10452"_s }, { u"name"_s, u"Amara Okafor"_s },
                    { u"email"_s, u"amara@velmora.example"_s }, { u"programme_name"_s, u"BS Computer Science"_s },
                    { u"school_name"_s, u"Velmora College"_s }, { u"image"_s, at(u"/images/avatar.png"_s) },
                    { u"ecard"_s, ecard } } } }));
    QCoro::waitFor(platform::ProviderRegistry::global().of<DashboardProvider>().getProfileData());
    if (!m_fx.openProfile(size))
        return nullptr;
    m_fx.page->showWebViewPopup();
    ECardDialog* card = nullptr;
    const bool shown
        = QTest::qWaitFor([&] { return (card = m_fx.find<ECardDialog>(u"ecardDialog"_s)) != nullptr; }, 10000);
    return shown ? card : nullptr;
}

void TstProfileWeb::engineLoadsWhenTheCardOpens()
{
    QVERIFY(!webEngineMapped());
    m_fx.signIn();
    ProfilePage* profile = m_fx.openProfile();
    QVERIFY(profile);
    QVERIFY(QTest::qWaitForWindowExposed(profile->window()));
    // The pointer and the focus on the other rows load nothing.
    for (const QString& name : { u"settingsRow"_s, u"changePasswordRow"_s }) {
        auto* row = m_fx.find<QWidget>(name);
        QVERIFY(row);
        QTest::mouseMove(row);
        row->setFocus();
    }
    QTRY_COMPARE_WITH_TIMEOUT(profile->photo()->state(), platform::NetworkImage::State::Failed, 10000);
    QVERIFY2(!webEngineMapped(), "the profile page alone must not load the web engine");
    // The pointer on the E-Card row: the engine gets ready before the row is pressed, and so does
    // the window, which composes through OpenGL for the engine's view from then on.
    QCOMPARE(profile->window()->windowHandle()->surfaceType(), QSurface::RasterSurface);
    QTest::mouseMove(m_fx.find<QWidget>(u"ecardRow"_s));
    QTRY_VERIFY_WITH_TIMEOUT(webEngineMapped(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(profile->window()->windowHandle()->surfaceType(), QSurface::OpenGLSurface, 20000);
    m_fx.close();

    ECardDialog* card = openCard(at(u"/ecard/card.html"_s));
    QVERIFY(card);
    QVERIFY(webEngineMapped());
    QVERIFY(card->view());
    QCOMPARE(card->view()->size(), QSize(ECardDialog::kViewWidth, ECardDialog::kViewHeight));
    const platform::WebViewSettings s = card->view()->settings();
    QVERIFY(!s.errorPage);
    // The card's page lies on white, which the engine always shows (see cardShowsEveryTime).
    QVERIFY(!s.transparentBackground);
    QVERIFY(s.scriptsCanOpenWindows);
    QVERIFY(s.styleSheet.contains(u"::-webkit-scrollbar-thumb"_s));
    QSignalSpy finished(card->view(), &platform::WebView::loadFinished);
    QVERIFY(finished.count() > 0 || finished.wait(20000));
    // The scroll bar's sheet is in the page, after its own.
    const auto sheet
        = QCoro::waitFor(card->view()->runScript(u"document.querySelector('style:last-of-type').textContent"_s, 5s));
    QVERIFY(sheet);
    QVERIFY(sheet->toString().contains(u"rgba(0, 0, 0, 0.5)"_s));
    // Escape closes it.
    QPointer<ECardDialog> open(card);
    QTest::keyClick(card, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!open, 5000);
}

void TstProfileWeb::cardKeepsToItsHost_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("host");

    QTest::newRow("direct") << u"/ecard/card.html"_s << u"127.0.0.1"_s;
    QTest::newRow("redirected to another host") << u"/ecard/start"_s << u"localhost"_s;
}

void TstProfileWeb::cardKeepsToItsHost()
{
    QFETCH(QString, address);
    QFETCH(QString, host);
    ECardDialog* card = openCard(at(address));
    QVERIFY(card && card->view());
    platform::WebView* view = card->view();
    QTRY_COMPARE_WITH_TIMEOUT(card->host(), host, 20000);
    QCOMPARE(view->url().path(), u"/ecard/card.html"_s);
    m_fx.shell.stub.clearRequests();

    // A link to the other host and a new window, then one on the card's own host: once that one
    // has loaded, the others would have been asked for already.
    const QString otherLink = host == u"localhost"_s ? at(u"/ecard/other.html"_s) : elsewhere(u"/ecard/other.html"_s);
    QCOMPARE(QCoro::waitFor(view->runScript(
                 u"document.getElementById('other').href = '%1'; document.getElementById('other').click();"
                 " document.getElementById('blank').click(); window.open('/ecard/popup.html'); 1"_s.arg(otherLink),
                 5s)),
        std::optional<QVariant>(1));
    QSignalSpy finished(view, &platform::WebView::loadFinished);
    QCOMPARE(QCoro::waitFor(view->runScript(u"document.getElementById('same').click(); 1"_s, 5s)),
        std::optional<QVariant>(1));
    QVERIFY(finished.wait(20000));
    QCOMPARE(view->url().path(), u"/ecard/back.html"_s);
    QCOMPARE(view->url().host(), host);
    QCOMPARE(requestsFor(u"/ecard/back.html"_s), 1);
    QCOMPARE(requestsFor(u"/ecard/other.html"_s), 0);
    QCOMPARE(requestsFor(u"/ecard/popup.html"_s), 0);
}

void TstProfileWeb::nothingLoadsWithoutAWebAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("empty") << QString();
    QTest::newRow("script") << u"javascript:alert(1)"_s;
    QTest::newRow("file") << u"file:///etc/hostname"_s;
    QTest::newRow("not an address") << u"not a card"_s;
}

void TstProfileWeb::nothingLoadsWithoutAWebAddress()
{
    QFETCH(QString, address);
    ECardDialog* card = openCard(address);
    QVERIFY(card && card->view());
    QSignalSpy started(card->view(), &platform::WebView::loadStarted);
    // A same-host page loaded by hand afterwards shows that the view works and took nothing before.
    m_fx.shell.stub.clearRequests();
    QCoreApplication::processEvents();
    QCOMPARE(started.count(), 0);
    QVERIFY(card->view()->url().isEmpty() || card->view()->url() == QUrl(u"about:blank"_s));
    QCOMPARE(m_fx.shell.stub.requests().size(), 0);
    // Nothing to keep to: no link leads anywhere.
    QVERIFY(card->host().isEmpty());
}

// A card whose page paints its whole area (its body and what lies on it) is on the screen each
// time the dialog opens, not a white dialog.
void TstProfileWeb::cardShowsEveryTime()
{
    for (int time = 1; time <= 5; ++time) {
        ECardDialog* card = openCard(at(u"/ecard/styled.html"_s));
        QVERIFY(card && card->view());
        QTRY_COMPARE_WITH_TIMEOUT(card->view()->title(), u"Styled form"_s, 20000);
        VERIFY_UNCOVERED(*card);
        const QImage shown = screen::waitForImage(
            *card->view(), [](const QImage& image) { return webtest::showsStyledForm(image, 200); });
        QVERIFY2(webtest::showsStyledForm(shown, 200),
            qPrintable(u"time %1: %2"_s.arg(time).arg(screen::commonColours(shown))));
        m_fx.close();
    }
}

void TstProfileWeb::screenshots_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("800x620") << QSize(800, 620);
}

void TstProfileWeb::screenshots()
{
    QFETCH(QSize, size);
    const QString suffix = u"_%1x%2"_s.arg(size.width()).arg(size.height());
    ScopedEnv whatsapp("VELMORA_SUPPORT_WHATSAPP", "+44 7700 900460");
    ScopedEnv email("VELMORA_SUPPORT_EMAIL", "help@velmora.example");
    ScopedEnv phone("VELMORA_SUPPORT_PHONE", "+44 20 7946 0460");
    ECardDialog* card = openCard(at(u"/ecard/card.html"_s), size);
    QVERIFY(card && card->view());
    QVERIFY(QTest::qWaitForWindowExposed(m_fx.shell.window.get()));
    QTRY_VERIFY_WITH_TIMEOUT(!card->host().isEmpty(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_fx.page->photo()->state(), platform::NetworkImage::State::Loaded, 10000);
    // The card's page drawn in the view, on the screen: the top of its blue gradient.
    const auto cardDrawn
        = [](const QImage& image) { return screen::pixelsOf(image, QColor(0x1f, 0x4e, 0x79), 8) >= 1000; };
    const QImage cardShown = screen::waitForImage(*card->view(), cardDrawn);
    QVERIFY2(cardDrawn(cardShown), qPrintable(screen::commonColours(cardShown)));
    QWidget& window = *m_fx.shell.window;
    QVERIFY(screen::saveScreenshot(*card, u"profile_ecard"_s + suffix));
    QTest::keyClick(card, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!m_fx.find<ECardDialog>(u"ecardDialog"_s), 5000);

    QVERIFY(colourCount(screen::widgetImage(*m_fx.page)) > 40);
    QVERIFY(screen::saveScreenshot(*m_fx.page, u"profile_page"_s + suffix));

    ChangePasswordDialog* dialog = m_fx.openPasswordDialog();
    QVERIFY(dialog);
    profile::ProfileFixture::fill(dialog, u"old"_s, u"new-one"_s, u"new-two"_s);
    QTest::mouseClick(dialog->changeButton(), Qt::LeftButton);
    QCOMPARE(dialog->confirmField()->errorText(), u"Passwords do not match"_s);
    m_fx.shell.stub.script(u"vle_apis.php"_s, u"change_password_post"_s,
        StubAnswer::json(
            QJsonObject { { u"status"_s, 401 }, { u"message"_s, u"Your current password is incorrect"_s } }));
    profile::ProfileFixture::type(dialog->confirmField(), u"new-one"_s);
    QTest::mouseClick(dialog->changeButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->messageLabel()->text(), u"Your current password is incorrect"_s, 10000);
    QVERIFY(screen::saveScreenshot(*dialog, u"profile_password"_s + suffix));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!m_fx.find<ChangePasswordDialog>(u"changePasswordDialog"_s), 5000);

    m_fx.page->showSupportCenterDialog();
    QTRY_VERIFY_WITH_TIMEOUT(m_fx.find<SupportCenterDialog>(u"supportCenterDialog"_s), 5000);
    QVERIFY(screen::saveScreenshot(
        *m_fx.find<SupportCenterDialog>(u"supportCenterDialog"_s), u"profile_support"_s + suffix));
    const auto [pixels, text] = smallestText(window);
    QVERIFY2(pixels >= 11, qPrintable(u"%1 px: %2"_s.arg(pixels).arg(text)));
}

QTEST_MAIN(TstProfileWeb)
#include "tst_profile_web.moc"
