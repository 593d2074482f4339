#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QTest>

#include <memory>

#include "../dashboard_shell/shell_support.h"
#include "app/providers/dashboard_provider.h"
#include "app/providers/vle/browser_model.h"
#include "app/providers/vle/web_view_model.h"
#include "app/routes/dashboard_tab.h"
#include "platform/crypto/crypto.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/web_view.h"
#include "presentation/screens/dashboard/dashboard_page.h"
#include "presentation/screens/dashboard/pages/vle/verification_flow_page.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/browser.h"

using namespace Qt::StringLiterals;

// Back on the dashboard while its VLE tab shows the browser: the browser answers first.
class TstBrowserDashboard final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void backWithoutATabLeavesForHome();
    void backOnAPageWithoutHistoryAsksToExit_data();
    void backOnAPageWithoutHistoryAsksToExit();

private:
    Browser* showBrowserInTheVleTab();
    BrowserModel& model() { return AppProvider::registry().of<BrowserModel>(); }

    shell::ShellFixture m_shell;
};

void TstBrowserDashboard::initTestCase()
{
    platform::Navigator::setAnimationsEnabled(false);
    platform::ModuleLoader::setModuleDirectory(qEnvironmentVariable("VELMORA_BUILD_DIR") + u"/data/modules"_s);
    m_shell.withPopup = false;
    m_shell.startBackend();
    m_shell.scriptDefaults();
    const QByteArray key(16, 'k');
    const QByteArray iv(16, 'v');
    const QByteArray address = (m_shell.stub.origin() + u"/vle/my/"_s).toUtf8();
    const QByteArray cipher = platform::crypto::aesCbcEncrypt(key, iv, address).value_or(QByteArray());
    m_shell.answerByDefault(u"vle_apis.php"_s, u"getvle"_s,
        StubAnswer::json(QJsonObject { { u"data"_s,
            QJsonArray { QString::fromLatin1(iv.toBase64()), QString::fromLatin1(cipher.toBase64()),
                QString::fromLatin1(key.toBase64()) } } }));
    m_shell.stub.serveHtml(u"/vle/my/"_s, u"<html><head><title>My courses</title></head><body>Courses</body></html>"_s);
    shell::ShellFixture::signIn();
    // A run that ended while the browser showed leaves its tabs in the record, which a new screen
    // would bring back.
    platform::PreferenceStore::instance().remove(PreferenceKeys::browser);
    shell::ShellFixture::freshProviders();
}

void TstBrowserDashboard::cleanup()
{
    m_shell.closeWindow();
    // One frame after the screen goes; a loaded machine with the engine running takes its time.
    QTRY_VERIFY_WITH_TIMEOUT(model().webViewTabs().isEmpty(), 15000);
}

Browser* TstBrowserDashboard::showBrowserInTheVleTab()
{
    DashboardPage* dashboard = m_shell.openDashboard(QSize(1280, 720));
    if (!dashboard || !QTest::qWaitForWindowActive(m_shell.window.get()))
        return nullptr;
    AppProvider::registry().of<DashboardProvider>().setIndex(DashboardTab::Vle);
    auto* flow = qobject_cast<VerificationFlowPage*>(dashboard->body());
    if (!flow)
        return nullptr;
    // As a passed face check leaves it.
    flow->navigator()->pushNamedAndRemoveUntil(VerificationFlowRoutes::vleBrowser, platform::removeAllRoutes);
    return qobject_cast<Browser*>(flow->navigator()->currentRoute()->widget());
}

void TstBrowserDashboard::backWithoutATabLeavesForHome()
{
    QPointer<Browser> browser = showBrowserInTheVleTab();
    QVERIFY(browser);
    QTRY_VERIFY(browser->isVisible());
    m_shell.dashboard()->setFocus();
    QTest::keyClick(m_shell.dashboard(), Qt::Key_Left, Qt::AltModifier);
    QTRY_COMPARE(AppProvider::registry().of<DashboardProvider>().selectedIndex(), int(DashboardTab::Home));
    // The first tab's wait went with the screen: no tab comes that nobody shows.
    QTRY_VERIFY(!browser);
    QCoreApplication::processEvents();
    QVERIFY(model().webViewTabs().isEmpty());
    model().clearSessionData();
}

void TstBrowserDashboard::backOnAPageWithoutHistoryAsksToExit_data()
{
    QTest::addColumn<bool>("mouse");
    QTest::addColumn<bool>("fromThePage");
    QTest::newRow("Alt+Left on the dashboard") << false << false;
    QTest::newRow("Alt+Left in the page") << false << true;
    QTest::newRow("mouse back on the dashboard") << true << false;
    QTest::newRow("mouse back in the page") << true << true;
}

void TstBrowserDashboard::backOnAPageWithoutHistoryAsksToExit()
{
    QFETCH(bool, mouse);
    QFETCH(bool, fromThePage);
    Browser* browser = showBrowserInTheVleTab();
    QVERIFY(browser);
    // The first tab, 2 seconds after the start address came.
    QTRY_COMPARE_WITH_TIMEOUT(model().webViewTabs().size(), 1, 15000);
    WebViewModel* tab = model().webViewTabs().last();
    QTRY_VERIFY_WITH_TIMEOUT(tab->controller(), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(tab->controller()->title(), u"My courses"_s, 15000);
    QVERIFY(!tab->controller()->canGoBack());
    // The engine's first view makes the window's native window anew: the window keeps the keyboard.
    QTRY_VERIFY(m_shell.window->isActiveWindow());

    QWidget* page = tab->controller();
    // From the engine's own widget inside the page, or from the dashboard around the browser (its
    // foot, outside the VLE tab's body).
    const auto pressBack = [&] {
        (fromThePage ? page : m_shell.dashboard())->setFocus();
        QWidget* target = QApplication::focusWidget();
        QVERIFY(target);
        if (mouse)
            QTest::mouseClick(target, Qt::BackButton, {},
                fromThePage ? target->rect().center() : QPoint(target->width() / 2, target->height() - 5));
        else
            QTest::keyClick(target, Qt::Key_Left, Qt::AltModifier);
    };
    pressBack();
    QTRY_VERIFY(m_shell.window->findChild<QPushButton*>(u"exitYes"_s));
    QCOMPARE(m_shell.window->findChild<QLabel*>(u"alertDialogTitle"_s)->text(), u"Exit App?"_s);
    QCOMPARE(AppProvider::registry().of<DashboardProvider>().selectedIndex(), int(DashboardTab::Vle));
    // Back again closes the question, and the browser stays.
    fromThePage = false;
    pressBack();
    QTRY_VERIFY(!m_shell.window->findChild<QPushButton*>(u"exitYes"_s));
    QCOMPARE(AppProvider::registry().of<DashboardProvider>().selectedIndex(), int(DashboardTab::Vle));
    QVERIFY(browser->isVisible());
}

QTEST_MAIN(TstBrowserDashboard)
#include "tst_browser_dashboard.moc"
