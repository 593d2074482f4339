#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <chrono>
#include <memory>

#include "../dashboard_shell/shell_support.h"
#include "../widgets_shell/screenshot.h"
#include "app/providers/vle/browser_model.h"
#include "app/providers/vle/web_view_model.h"
#include "app/constants/app_colors.h"
#include "backend_stub.h"
#include "core/data/preference_keys.h"
#include "core/data/session_generation.h"
#include "platform/crypto/crypto.h"
#include "platform/engine/process_exit.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/web_view.h"
#include "platform/storage/preference_store.h"
#include "platform/time/clock.h"
#include "platform/ui/alert_dialog.h"
#include "platform/ui/activation_keys.h"
#include "platform/ui/back_keys.h"
#include "platform/ui/focus_traversal.h"
#include "platform/ui/navigator.h"
#include "platform/ui/route.h"
#include "platform/ui/snack_bar.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/browser.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/browser_app_bar.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/browser_tab_count.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/empty_tab.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/tab_viewer.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/tab_viewer_app_bar.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/tab_viewer_page.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/web_view_tab.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/web_view_tab_app_bar.h"
#include "screen_capture.h"
#include "web_view_support.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using platform::PreferenceStore;

namespace {

const QString kStartPath = u"/vle/my/"_s;

QJsonObject enciphered(const QString& address)
{
    const QByteArray key(32, 'k');
    const QByteArray iv(16, 'v');
    const QByteArray cipher = platform::crypto::aesCbcEncrypt(key, iv, address.toUtf8()).value_or(QByteArray());
    return QJsonObject { { u"status"_s, 200 },
        { u"data"_s,
            QJsonArray { QString::fromLatin1(iv.toBase64()), QString::fromLatin1(cipher.toBase64()),
                QString::fromLatin1(key.toBase64()) } } };
}

void signIn()
{
    PreferenceStore::instance().setString(PreferenceKeys::loginResponse,
        QString::fromUtf8(
            QJsonDocument(QJsonObject { { u"student_id"_s, u"10452"_s } }).toJson(QJsonDocument::Compact)));
    PreferenceStore::instance().setString(PreferenceKeys::authToken, u"tok-81f2"_s);
}

QString page(const QString& title)
{
    return u"<!doctype html><html><head><title>"_s + title
        + u"</title></head><body style='font-family:sans-serif'><h1 style='background:#204184;color:white;padding:20px'>"_s
        + title + u"</h1><p>Courses, deadlines and messages.</p><input id='field'></body></html>"_s;
}

}

class TstBrowserScreen final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void firstVisitOpensTheStartAddressAfterTwoSeconds();
    void startAddressFailingOpensNull();
    void logoutDuringTheWaitOpensNothing();
    void toolbarWithoutAView();
    void pressNearTheTopUnfocuses();
    void exitQuestion();
    void backGoesThroughThePageHistory();
    void aPageClosingItsTabLeavesTheFocusOnTheNextPage();
    void closingShowsATabNeverShownBefore();
    void switcher();
    void tabGoesRoundThePageAndTheToolbar();
    void pressAtTheTopOfThePageLetsGoOfTheKeyboard();
    void switcherByTheKeyboard();
    void freshTabsInTheSwitcher();
    void switcherShowsThePageAsItWasLeft();
    void openSwitcherFollowsAHiddenTabsLoad();
    void toolbarTakesTheFirstClickAfterEscape();
    void firstTabWaitEndsWithTheScreen();
    void tabCountReadable();
    void screenshots_data();
    void screenshots();

private:
    Browser* openBrowser(QSize size = QSize(1280, 720));
    // The browser on the green start page, its first tab loaded and pictured; nullptr when that
    // does not come.
    Browser* openOnTheGreenPage();
    BrowserModel& model() const { return AppProvider::registry().of<BrowserModel>(); }
    // The first tab's flow arms its 2-second wait only once the start address is read: the clock
    // moves on until the tab comes.
    bool clockUntilTabs(int count)
    {
        m_clock->advance(std::chrono::seconds(2));
        return model().webViewTabs().size() == count;
    }
    QString stubAddress(const QString& path) const { return m_stub->origin() + path; }
    void addTabAt(const QString& address);
    // A control of the window after the browser, as the dashboard's bottom bar is.
    QPushButton* addControlAfterTheBrowser();
    void lastTabLoaded();
    // The shown browser's view of the tab at `index` of the model.
    WebViewTab* tabAt(int index) const
    {
        auto* browser
            = m_nav && m_nav->currentRoute() ? qobject_cast<Browser*>(m_nav->currentRoute()->widget()) : nullptr;
        return browser ? browser->tabOf(model().webViewTabs().value(index)) : nullptr;
    }

    std::unique_ptr<BackendStub> m_stub;
    std::unique_ptr<platform::ManualClock> m_clock;
    std::unique_ptr<QWidget> m_window;
    platform::Navigator* m_nav = nullptr;
};

void TstBrowserScreen::initTestCase()
{
    platform::Navigator::setAnimationsEnabled(false);
    platform::ModuleLoader::setModuleDirectory(qEnvironmentVariable("VELMORA_BUILD_DIR") + u"/data/modules"_s);
    QDir(QFileInfo(PreferenceStore::filePath()).absolutePath()).removeRecursively();
    m_stub = std::make_unique<BackendStub>();
    QVERIFY(m_stub->listenLocal() != 0);
    qputenv("VELMORA_BASE_URL", m_stub->apiBase().toUtf8());
    // One registry and one clock for all cases: the browser's model lives as long as the program.
    shell::ShellFixture::freshProviders();
    m_clock = std::make_unique<platform::ManualClock>(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    m_stub->serveHtml(kStartPath, page(u"Velmora Learning Environment"_s));
    m_stub->serveHtml(u"/vle/course/"_s, page(u"Course: Data Structures"_s));
    m_stub->serveHtml(u"/vle/grades/"_s, page(u"Grades"_s));
    m_stub->serveHtml(u"/vle/form/"_s,
        u"<!doctype html><html><head><title>Quiz</title></head><body><input id='first'> <input id='second'></body></html>"_s);
    for (const auto& [path, colour] :
        { std::pair(u"/vle/green/"_s, u"#2e7d32"_s), std::pair(u"/vle/red/"_s, u"#c62828"_s) })
        m_stub->serveHtml(path,
            // Coloured as its load ends, as pages are that draw themselves from a script.
            u"<!doctype html><title>%1 page</title><body style='margin:0'"
            " onload=\"document.body.style.background = '%1'\">"
            "<h1 style='color:white;font-family:sans-serif'>Week 3</h1></body>"_s.arg(colour));
}

void TstBrowserScreen::init()
{
    // A first tab still on its way from the previous case is dropped, as after a logout.
    SessionGeneration::advance();
    PreferenceStore::instance().remove(PreferenceKeys::browser);
    signIn();
    m_stub->clearScripts();
    m_stub->clearRequests();
    m_stub->script(u"vle_apis.php"_s, u"getvle"_s, StubAnswer::json(enciphered(stubAddress(kStartPath))));
}

void TstBrowserScreen::cleanup()
{
    m_window.reset();
    m_nav = nullptr;
    // The tabs close one frame after the screen goes.
    QTRY_VERIFY(model().webViewTabs().isEmpty());
    model().setShowTabScroller(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Browser* TstBrowserScreen::openBrowser(QSize size)
{
    shell::setWindowSize(size);
    m_window = std::make_unique<QWidget>();
    m_window->resize(size);
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_nav = new platform::Navigator(m_window.get());
    layout->addWidget(m_nav);
    // The app frame's keys.
    new platform::ReadingOrderFocus(m_window.get());
    new platform::ActivationKeys(m_window.get());
    new platform::BackKeys(m_window.get());
    platform::Clock* clock = m_clock.get();
    m_nav->push(std::make_unique<platform::Route>([clock] { return new Browser(*clock); }));
    m_window->show();
    m_window->activateWindow();
    if (!QTest::qWaitForWindowActive(m_window.get()))
        return nullptr;
    return qobject_cast<Browser*>(m_nav->currentRoute()->widget());
}

void TstBrowserScreen::addTabAt(const QString& address)
{
    WebViewModelValues values;
    values.url = QUrl(address);
    model().addTab(std::make_unique<WebViewModel>(std::move(values)));
}

QPushButton* TstBrowserScreen::addControlAfterTheBrowser()
{
    auto* home = new QPushButton(u"Home"_s, m_window.get());
    m_window->layout()->addWidget(home);
    home->show();
    return home;
}

void TstBrowserScreen::lastTabLoaded()
{
    WebViewModel* tab = model().webViewTabs().last();
    QTRY_VERIFY_WITH_TIMEOUT(tab->controller(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(
        tab->controller()->title() != tab->controller()->url().toString() && !tab->controller()->title().isEmpty(),
        15000);
    // Loaded, and its picture for the switcher taken.
    QTRY_VERIFY_WITH_TIMEOUT(tab->loaded() && tab->screenshot(), 15000);
}

void TstBrowserScreen::firstVisitOpensTheStartAddressAfterTwoSeconds()
{
    Browser* browser = openBrowser();
    QVERIFY(browser);
    QVERIFY(browser->restored());
    QVERIFY(browser->emptyTab());
    QVERIFY(browser->emptyTab()->isVisible());
    // Two requests for the address: the current-tab record's and the first tab's own.
    QTRY_COMPARE(m_stub->requestsTo(u"vle_apis.php"_s, u"getvle"_s).size(), 2);
    QTRY_COMPARE(model().currentWebViewModel().url(), std::optional<QUrl>(QUrl(stubAddress(kStartPath))));
    m_clock->advance(1999ms);
    QVERIFY(model().webViewTabs().isEmpty());
    m_clock->advance(1ms);
    QCOMPARE(model().webViewTabs().size(), 1);
    QCOMPARE(model().webViewTabs().first()->url(), std::optional<QUrl>(QUrl(stubAddress(kStartPath))));
    const auto* count = browser->appBar()->toolbar()->tabCount();
    QCOMPARE(count->count(), 1);
    QCOMPARE(count->text(), u"1"_s);
    QTRY_VERIFY(!browser->emptyTab());
    QVERIFY(tabAt(0) && tabAt(0)->isVisible());
    lastTabLoaded();
    // Every change asked for a save: the record holds the tab.
    QTRY_VERIFY(
        PreferenceStore::instance().getString(PreferenceKeys::browser).value_or(QString()).contains(kStartPath));
}

void TstBrowserScreen::startAddressFailingOpensNull()
{
    m_stub->clearScripts();
    m_stub->script(u"vle_apis.php"_s, u"getvle"_s, StubAnswer::json(QJsonObject { { u"message"_s, u"no"_s } }, 500));
    Browser* browser = openBrowser();
    QVERIFY(browser);
    QTRY_COMPARE(m_stub->requestsTo(u"vle_apis.php"_s, u"getvle"_s).size(), 2);
    // Nothing shows when the failed answer has been read: the clock moves on until the tab comes.
    QTRY_VERIFY(clockUntilTabs(1));
    QCOMPARE(model().webViewTabs().first()->url(), std::optional<QUrl>(QUrl(u"null"_s)));
}

void TstBrowserScreen::logoutDuringTheWaitOpensNothing()
{
    Browser* browser = openBrowser();
    QVERIFY(browser);
    QTRY_COMPARE(m_stub->requestsTo(u"vle_apis.php"_s, u"getvle"_s).size(), 2);
    QTRY_VERIFY(model().currentWebViewModel().url());
    m_clock->advance(1s);
    SessionGeneration::advance();
    m_clock->advance(1s);
    QCoreApplication::processEvents();
    QVERIFY(model().webViewTabs().isEmpty());
    QVERIFY(browser->emptyTab());
}

void TstBrowserScreen::toolbarWithoutAView()
{
    Browser* browser = openBrowser();
    QVERIFY(browser);
    WebViewTabAppBar* toolbar = browser->appBar()->toolbar();
    QTest::mouseClick(toolbar->backButton(), Qt::LeftButton);
    platform::SnackBar* bar = platform::SnackBar::current(browser);
    QVERIFY(bar);
    QCOMPARE(bar->message(), u"WebView not available"_s);
    // The tab count does nothing without a tab.
    QTest::mouseClick(toolbar->tabCount(), Qt::LeftButton);
    QVERIFY(!model().showTabScroller());
    QVERIFY(!browser->tabViewerPage());
}

void TstBrowserScreen::pressNearTheTopUnfocuses()
{
    Browser* browser = openBrowser();
    QVERIFY(browser);
    QPushButton* settings = browser->appBar()->toolbar()->settingsButton();
    settings->setFocus();
    QVERIFY(settings->hasFocus());
    // On the page below the toolbar, 150 pixels down: the focus stays.
    QTest::mouseClick(browser->emptyTab(), Qt::LeftButton, {}, browser->emptyTab()->mapFrom(browser, QPoint(20, 150)));
    QVERIFY(settings->hasFocus());
    // On the toolbar's title, 50 pixels down: it goes.
    QTest::mouseClick(browser->appBar(), Qt::LeftButton, {}, QPoint(20, 50));
    QVERIFY(!settings->hasFocus());
}

void TstBrowserScreen::exitQuestion()
{
    platform::ProcessExitTestDouble exits;
    QString recordAtExit;
    exits.setOnExit([&recordAtExit](int) {
        recordAtExit = PreferenceStore::instance().getString(PreferenceKeys::browser).value_or(QString());
    });
    Browser* browser = openBrowser();
    QVERIFY(browser);
    browser->showExitConfirmationDialog();
    auto* no = m_window->findChild<QPushButton*>(u"exitNo"_s);
    QTRY_VERIFY(no && no->isVisible());
    auto* title = m_window->findChild<QLabel*>(u"alertDialogTitle"_s);
    QVERIFY(title);
    QCOMPARE(title->text(), u"Exit App?"_s);
    QTest::mouseClick(no, Qt::LeftButton);
    QTRY_VERIFY(!m_window->findChild<QPushButton*>(u"exitNo"_s));
    QVERIFY(exits.codes().isEmpty());

    // A tab the record does not hold yet: the save waits for its delay when Yes comes.
    addTabAt(stubAddress(u"/vle/course/"_s));
    browser->showExitConfirmationDialog();
    auto* yes = m_window->findChild<QPushButton*>(u"exitYes"_s);
    QTRY_VERIFY(yes && yes->isVisible());
    QTest::mouseClick(yes, Qt::LeftButton);
    QTRY_COMPARE(exits.codes(), QList<int> { 0 });
    QVERIFY2(recordAtExit.contains(u"/vle/course/"_s), qPrintable(recordAtExit));
}

void TstBrowserScreen::backGoesThroughThePageHistory()
{
    Browser* browser = openBrowser();
    QVERIFY(browser);
    addTabAt(stubAddress(kStartPath));
    lastTabLoaded();
    platform::WebView* view = model().webViewTabs().last()->controller();
    WebViewTabAppBar* toolbar = browser->appBar()->toolbar();
    QTest::mouseClick(toolbar->backButton(), Qt::LeftButton);
    QTRY_VERIFY(platform::SnackBar::current(browser));
    QCOMPARE(platform::SnackBar::current(browser)->message(), u"No back history item"_s);

    view->load(QUrl(stubAddress(u"/vle/course/"_s)));
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), u"Course: Data Structures"_s, 15000);
    QTRY_VERIFY(view->canGoBack());
    // Alt+Left with history: the page goes back and the browser stays.
    view->setFocus();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : view, Qt::Key_Left, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), u"Velmora Learning Environment"_s, 15000);
    QCOMPARE(m_nav->currentRoute()->widget(), browser);
    // Without history: the exit question.
    QTRY_VERIFY(!view->canGoBack());
    QTest::keyClick(browser, Qt::Key_Left, Qt::AltModifier);
    QTRY_VERIFY(m_window->findChild<QPushButton*>(u"exitYes"_s));
    auto* title = m_window->findChild<QLabel*>(u"alertDialogTitle"_s);
    QVERIFY(title);
    QCOMPARE(title->text(), u"Exit App?"_s);
}

void TstBrowserScreen::aPageClosingItsTabLeavesTheFocusOnTheNextPage()
{
    Browser* browser = openBrowser();
    QVERIFY(browser);
    QPushButton* home = addControlAfterTheBrowser();
    addTabAt(stubAddress(kStartPath));
    lastTabLoaded();
    addTabAt(stubAddress(u"/vle/course/"_s));
    lastTabLoaded();
    WebViewTab* first = tabAt(0);
    QVERIFY(first);
    platform::WebView* page = model().webViewTabs().last()->controller();
    page->setFocus();
    QTRY_VERIFY(page->isAncestorOf(QApplication::focusWidget()) || page == QApplication::focusWidget());
    // The page's own window.close(): allowed for a tab whose history holds one page.
    page->runPageScript(u"window.close();"_s);
    QTRY_COMPARE_WITH_TIMEOUT(model().webViewTabs().size(), 1, 15000);
    QTRY_VERIFY(first->isVisible());
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused != home);
    QVERIFY2(focused && (focused == first || first->isAncestorOf(focused)),
        focused ? focused->metaObject()->className() : "no focus");
}

void TstBrowserScreen::closingShowsATabNeverShownBefore()
{
    // Tabs that come together, as a restored session's do: only the last is shown and makes its
    // page. Closing it shows the one before, which makes its page as it comes, while the views
    // are still being brought in line with the tabs.
    Browser* browser = openBrowser();
    QVERIFY(browser);
    std::vector<std::unique_ptr<WebViewModel>> tabs;
    for (const QString& path : { u"/vle/course/"_s, u"/vle/grades/"_s, kStartPath }) {
        WebViewModelValues values;
        values.url = QUrl(stubAddress(path));
        tabs.push_back(std::make_unique<WebViewModel>(std::move(values)));
    }
    model().addTabs(std::move(tabs));
    lastTabLoaded();
    QVERIFY(!model().webViewTabs().at(1)->controller());
    model().closeTab(2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(model().currentTabIndex(), 1);
    lastTabLoaded();
    // One view for each tab, the current one shown.
    QCOMPARE(browser->tabPage()->findChildren<WebViewTab*>().size(), 2);
    QVERIFY(tabAt(0) && tabAt(1) && tabAt(0) != tabAt(1));
    QTRY_VERIFY(tabAt(1)->isVisible());
    QVERIFY(!tabAt(0)->isVisible());
}

void TstBrowserScreen::switcher()
{
    Browser* browser = openBrowser();
    QVERIFY(browser);
    QTRY_COMPARE(m_stub->requestsTo(u"vle_apis.php"_s, u"getvle"_s).size(), 2);
    QTRY_VERIFY(model().currentWebViewModel().url());
    QTRY_VERIFY(clockUntilTabs(1));
    addTabAt(stubAddress(u"/vle/course/"_s));
    addTabAt(stubAddress(u"/vle/grades/"_s));
    QTest::mouseClick(browser->appBar()->toolbar()->tabCount(), Qt::LeftButton);
    QVERIFY(model().showTabScroller());
    QVERIFY(browser->tabViewerPage());
    QTRY_VERIFY(browser->tabViewerPage()->isVisible());
    TabViewer* viewer = browser->tabViewerPage()->tabViewer();
    QCOMPARE(viewer->cards().size(), 3);
    QCOMPARE(viewer->geometry().cardTops, (QList<double> { 0, 10, 20 }));
    // The tab page stays underneath with its tabs.
    QVERIFY(!browser->tabPage()->isVisible());
    for (const WebViewModel* tab : model().webViewTabs())
        QVERIFY(browser->tabPage()->isAncestorOf(browser->tabOf(tab)));

    // A tap on the second card shows its tab.
    const QPoint second = viewer->scrollableTab(1).transform().map(QPointF(viewer->width() / 2.0, 4)).toPoint();
    QTest::mouseClick(viewer, Qt::LeftButton, {}, second);
    QCOMPARE(model().currentTabIndex(), 1);
    QVERIFY(!model().showTabScroller());
    QTRY_VERIFY(!browser->tabViewerPage());
    QVERIFY(browser->tabOf(model().webViewTabs().at(1))->isVisible());
    QVERIFY(!browser->tabOf(model().webViewTabs().at(2))->isVisible());

    // Back in the switcher closes it.
    QTest::mouseClick(browser->appBar()->toolbar()->tabCount(), Qt::LeftButton);
    QTRY_VERIFY(browser->tabViewerPage());
    QTest::keyClick(browser->tabViewerPage()->tabViewer(), Qt::Key_Left, Qt::AltModifier);
    QTRY_VERIFY(!model().showTabScroller());

    // Closing every card: the switcher goes and the first-tab page opens the start address again.
    model().closeTab(0);
    model().closeTab(0);
    QTest::mouseClick(browser->appBar()->toolbar()->tabCount(), Qt::LeftButton);
    QTRY_VERIFY(browser->tabViewerPage());
    viewer = browser->tabViewerPage()->tabViewer();
    const ScrollableTab only = viewer->scrollableTab(0);
    m_stub->clearRequests();
    QTest::mouseClick(viewer, Qt::LeftButton, {}, only.transform().map(only.closeButtonRect().center()).toPoint());
    QVERIFY(model().webViewTabs().isEmpty());
    QVERIFY(!model().showTabScroller());
    QTRY_VERIFY(browser->emptyTab() && browser->emptyTab()->isVisible());
    QTRY_COMPARE(m_stub->requestsTo(u"vle_apis.php"_s, u"getvle"_s).size(), 2);
    QTRY_VERIFY(clockUntilTabs(1));
}

namespace {

bool holds(const QWidget* widget, const QWidget* focus)
{
    return focus && (focus == widget || widget->isAncestorOf(focus));
}

void pressTab(Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
}

}

void TstBrowserScreen::tabGoesRoundThePageAndTheToolbar()
{
    Browser* browser = openBrowser();
    QVERIFY(browser);
    QPushButton* home = addControlAfterTheBrowser();
    addTabAt(stubAddress(u"/vle/form/"_s));
    lastTabLoaded();
    platform::WebView* view = model().webViewTabs().last()->controller();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    const auto field = [view] {
        return webtest::run(view, u"document.activeElement ? document.activeElement.id : ''"_s)
            .value_or(QVariant())
            .toString();
    };
    WebViewTabAppBar* toolbar = browser->appBar()->toolbar();
    // The toolbar's stops from left to right, as a person reads it.
    QList<QWidget*> toolbarControls;
    for (QWidget* control : { static_cast<QWidget*>(toolbar->backButton()),
             static_cast<QWidget*>(toolbar->forwardButton()), static_cast<QWidget*>(toolbar->reloadButton()),
             static_cast<QWidget*>(toolbar->tabCount()), static_cast<QWidget*>(toolbar->settingsButton()) })
        if (control->focusPolicy() & Qt::TabFocus)
            toolbarControls << control;
    QVERIFY(toolbarControls.contains(toolbar->tabCount()));
    QCOMPARE(platform::ReadingOrderFocus::orderedControls(toolbar), toolbarControls);

    // In the page's last field, Tab goes to the toolbar, through it, and back into the page.
    home->setFocus(Qt::OtherFocusReason);
    view->setFocus(Qt::BacktabFocusReason);
    QTRY_COMPARE(field(), u"second"_s);
    for (QWidget* control : toolbarControls) {
        pressTab();
        QTRY_COMPARE(QApplication::focusWidget(), control);
    }
    pressTab();
    QTRY_VERIFY(holds(view, QApplication::focusWidget()));
    QTRY_COMPARE(field(), u"first"_s);
    // Shift+Tab the other way round.
    for (auto it = toolbarControls.crbegin(); it != toolbarControls.crend(); ++it) {
        pressTab(Qt::ShiftModifier);
        QTRY_COMPARE(QApplication::focusWidget(), *it);
    }
    pressTab(Qt::ShiftModifier);
    QTRY_VERIFY(holds(view, QApplication::focusWidget()));
    QTRY_COMPARE(field(), u"second"_s);
    QVERIFY(!home->hasFocus());

    // F6 leads out of the browser to the controls around it, from the page too, and back in.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QTRY_COMPARE(QApplication::focusWidget(), home);
    QTest::keyClick(home, Qt::Key_F6);
    QCOMPARE(QApplication::focusWidget(), toolbarControls.first());
}

void TstBrowserScreen::switcherByTheKeyboard()
{
    Browser* browser = openBrowser();
    QVERIFY(browser);
    QPushButton* home = addControlAfterTheBrowser();
    for (const QString& path : { u"/vle/course/"_s, u"/vle/grades/"_s, kStartPath }) {
        addTabAt(stubAddress(path));
        lastTabLoaded();
    }
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    const auto titles = [this] {
        QStringList list;
        for (const WebViewModel* tab : model().webViewTabs())
            list << tab->title().value_or(QString());
        return list;
    };

    // Enter on the tab count opens the switcher with the keyboard on the current tab's card.
    BrowserTabCount* count = browser->appBar()->toolbar()->tabCount();
    count->setFocus(Qt::TabFocusReason);
    QTest::keyClick(count, Qt::Key_Return);
    QTRY_VERIFY(browser->tabViewerPage() && browser->tabViewerPage()->isVisible());
    TabViewer* viewer = browser->tabViewerPage()->tabViewer();
    QTRY_VERIFY(viewer->hasFocus());
    QCOMPARE(viewer->selectedIndex(), 2);
    // Tab stays in the switcher: its tab count and the cards, never what lies around the browser.
    BrowserTabCount* switcherCount = browser->tabViewerPage()->appBar()->tabCount();
    pressTab();
    QCOMPARE(QApplication::focusWidget(), switcherCount);
    pressTab();
    QCOMPARE(QApplication::focusWidget(), viewer);
    pressTab(Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), switcherCount);
    pressTab(Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), viewer);

    // The arrows select a card and lay the stack open at it; the focus stays on the cards.
    QTest::keyClick(viewer, Qt::Key_Down);
    QCOMPARE(viewer->selectedIndex(), 2);
    QTest::keyClick(viewer, Qt::Key_Up);
    QCOMPARE(viewer->selectedIndex(), 1);
    QCOMPARE(
        viewer->geometry().cardTops, (QList<double> { 0, 10, TabViewerGeometry::bottomRest(2, 3, viewer->height()) }));
    QVERIFY(viewer->hasFocus());
    // The selected card is ringed while the cards have the focus, as the screen shows.
    const QColor blue = AppColors::primaryColor;
    const int ringed = screen::pixelsOf(screen::widgetImage(*viewer), blue, 24);
    switcherCount->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(screen::pixelsOf(screen::widgetImage(*viewer), blue, 24) < ringed - 400);
    viewer->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(screen::pixelsOf(screen::widgetImage(*viewer), blue, 24) > ringed - 100);

    // Delete closes the selected card's tab; the card that takes its place is selected.
    QTest::keyClick(viewer, Qt::Key_Delete);
    QTRY_COMPARE(titles(), (QStringList { u"Course: Data Structures"_s, u"Velmora Learning Environment"_s }));
    QCOMPARE(viewer->cards().size(), 2);
    QCOMPARE(viewer->selectedIndex(), 1);
    QVERIFY(viewer->hasFocus());
    // Enter opens the selected card's tab, with the keyboard in its page.
    QTest::keyClick(viewer, Qt::Key_Home);
    QCOMPARE(viewer->selectedIndex(), 0);
    QTest::keyClick(viewer, Qt::Key_Return);
    QTRY_VERIFY(!browser->tabViewerPage());
    QCOMPARE(model().currentTabIndex(), 0);
    QTRY_VERIFY(holds(tabAt(0), QApplication::focusWidget()));

    // Escape leaves the switcher for the page it came from.
    QTest::mouseClick(browser->appBar()->toolbar()->tabCount(), Qt::LeftButton);
    QTRY_VERIFY(browser->tabViewerPage() && browser->tabViewerPage()->tabViewer()->hasFocus());
    QTest::keyClick(browser->tabViewerPage()->tabViewer(), Qt::Key_Escape);
    QTRY_VERIFY(!model().showTabScroller());
    QCOMPARE(model().currentTabIndex(), 0);
    QTRY_VERIFY(holds(tabAt(0), QApplication::focusWidget()));
    QVERIFY(!home->hasFocus());
}

Browser* TstBrowserScreen::openOnTheGreenPage()
{
    m_stub->clearScripts();
    m_stub->script(u"vle_apis.php"_s, u"getvle"_s, StubAnswer::json(enciphered(stubAddress(u"/vle/green/"_s))));
    Browser* browser = openBrowser();
    const bool asked = browser && QTest::qWaitFor([this] {
        return m_stub->requestsTo(u"vle_apis.php"_s, u"getvle"_s).size() == 2
            && model().currentWebViewModel().url().has_value();
    });
    if (!asked || !QTest::qWaitFor([this] { return clockUntilTabs(1); }))
        return nullptr;
    const bool pictured
        = QTest::qWaitFor([this] { return model().webViewTabs().first()->screenshot().has_value(); }, 15000);
    return pictured ? browser : nullptr;
}

// Two tabs just opened: each card shows its page's picture, taken once the page had drawn itself
// (not the white of a view that had not drawn yet). Leaving the browser with the switcher open
// closes the switcher: the next visit starts on the page.
void TstBrowserScreen::freshTabsInTheSwitcher()
{
    Browser* browser = openOnTheGreenPage();
    QVERIFY(browser);
    WebViewModel* green = model().webViewTabs().first();
    addTabAt(stubAddress(u"/vle/red/"_s));
    WebViewModel* red = model().webViewTabs().last();
    QTRY_VERIFY_WITH_TIMEOUT(red->screenshot(), 15000);
    for (WebViewModel* tab : { green, red }) {
        const QImage picture = QImage::fromData(*tab->screenshot(), "JPG");
        const QColor colour(tab == green ? 0x2e7d32 : 0xc62828);
        QVERIFY2(screen::mostly(picture, colour, 0.5, 40), qPrintable(screen::commonColours(picture)));
    }
    // The first tab current: its card on top, the second resting below it.
    model().showTab(0);
    QTest::mouseClick(browser->appBar()->toolbar()->tabCount(), Qt::LeftButton);
    QTRY_VERIFY(browser->tabViewerPage() && browser->tabViewerPage()->isVisible());
    const QImage shown = screen::waitForImage(*browser->tabViewerPage(), [](const QImage& image) {
        return screen::pixelsOf(image, QColor(0x2e7d32), 40) > 20000
            && screen::pixelsOf(image, QColor(0xc62828), 40) > 2000;
    });
    QVERIFY2(screen::pixelsOf(shown, QColor(0x2e7d32), 40) > 20000, qPrintable(screen::commonColours(shown)));
    QVERIFY2(screen::pixelsOf(shown, QColor(0xc62828), 40) > 2000, qPrintable(screen::commonColours(shown)));
    QVERIFY(screen::saveScreenshot(*browser->tabViewerPage(), u"browser_switcher_fresh_tabs"_s));

    m_window.reset();
    QTRY_VERIFY(!model().showTabScroller());
}

// The picture after the load is of the page as it was then; the page changes afterwards, and the
// switcher shows it as the student left it.
void TstBrowserScreen::switcherShowsThePageAsItWasLeft()
{
    Browser* browser = openOnTheGreenPage();
    QVERIFY(browser);
    WebViewModel* tab = model().webViewTabs().first();
    QCoro::waitFor(tab->controller()->runScript(
        u"document.documentElement.style.background = document.body.style.background = '#c62828'; 1"_s));
    const QColor red(0xc62828);
    const QImage shown
        = screen::waitForImage(*tabAt(0), [red](const QImage& image) { return screen::mostly(image, red, 0.5, 8); });
    QVERIFY2(screen::mostly(shown, red, 0.5, 8), qPrintable(screen::commonColours(shown)));

    QTest::mouseClick(browser->appBar()->toolbar()->tabCount(), Qt::LeftButton);
    QTRY_VERIFY(browser->tabViewerPage() && browser->tabViewerPage()->isVisible());
    const QImage card = QImage::fromData(*tab->screenshot(), "JPG");
    QVERIFY2(screen::mostly(card, red, 0.5, 40), qPrintable(screen::commonColours(card)));
}

// The switcher open over the second tab while the first, out of sight, loads another page: its
// card gives up the picture of the page it showed before as the load ends.
void TstBrowserScreen::openSwitcherFollowsAHiddenTabsLoad()
{
    Browser* browser = openOnTheGreenPage();
    QVERIFY(browser);
    WebViewModel* first = model().webViewTabs().first();
    addTabAt(stubAddress(u"/vle/red/"_s));
    lastTabLoaded();
    QVERIFY(first->screenshot());
    QTest::mouseClick(browser->appBar()->toolbar()->tabCount(), Qt::LeftButton);
    QTRY_VERIFY(browser->tabViewerPage() && browser->tabViewerPage()->isVisible());
    TabViewer* viewer = browser->tabViewerPage()->tabViewer();
    QVERIFY(viewer->cards().first().screenshot);
    first->controller()->load(QUrl(stubAddress(u"/vle/course/"_s)));
    QTRY_VERIFY_WITH_TIMEOUT(first->title() == u"Course: Data Structures"_s && first->loaded(), 15000);
    QTRY_VERIFY(!viewer->cards().first().screenshot);
    QCOMPARE(viewer->cards().first().title, u"Course: Data Structures"_s);
}

// A press near the top of the page (where the toolbar's band goes on into it) lets go of the
// keyboard; one further down is the page's own. The press reaches the engine's drawing widget,
// which the page makes after the screen.
void TstBrowserScreen::pressAtTheTopOfThePageLetsGoOfTheKeyboard()
{
    Browser* browser = openBrowser();
    QVERIFY(browser);
    addTabAt(stubAddress(u"/vle/form/"_s));
    lastTabLoaded();
    platform::WebView* view = model().webViewTabs().last()->controller();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    view->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(holds(view, QApplication::focusWidget()));
    QWidget* drawing = QApplication::focusWidget();
    QVERIFY(drawing != view);
    const int band = 100 - drawing->mapTo(browser->tabPage(), QPoint(0, 0)).y();
    QVERIFY(band > 10);

    QTest::mouseClick(drawing, Qt::LeftButton, {}, QPoint(drawing->width() / 2, band - 5));
    QTRY_VERIFY(!holds(view, QApplication::focusWidget()));
    QTest::mouseClick(drawing, Qt::LeftButton, {}, QPoint(drawing->width() / 2, band + 200));
    QTRY_VERIFY(holds(view, QApplication::focusWidget()));
}

// Escape closes the switcher, and the very next click on the toolbar does what it says.
void TstBrowserScreen::toolbarTakesTheFirstClickAfterEscape()
{
    Browser* browser = openBrowser();
    QVERIFY(browser);
    QTRY_VERIFY(clockUntilTabs(1));
    lastTabLoaded();
    WebViewTabAppBar* toolbar = browser->appBar()->toolbar();
    QTest::mouseClick(toolbar->tabCount(), Qt::LeftButton);
    QTRY_VERIFY(browser->tabViewerPage() && browser->tabViewerPage()->isVisible());
    TabViewer* viewer = browser->tabViewerPage()->tabViewer();
    QTest::mouseMove(viewer, viewer->rect().center());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : viewer, Qt::Key_Escape);
    QTRY_VERIFY(!model().showTabScroller());
    QTRY_VERIFY(!browser->tabViewerPage());
    const auto startPageAsked = [this] {
        return std::count_if(m_stub->requests().cbegin(), m_stub->requests().cend(),
            [](const RecordedRequest& r) { return r.path == kStartPath; });
    };
    const auto before = startPageAsked();
    QTest::mouseClick(toolbar->reloadButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(startPageAsked(), before + 1, 10000);
}

// The first tab's wait ends with the browser: a tab that nobody would show is never added.
void TstBrowserScreen::firstTabWaitEndsWithTheScreen()
{
    QVERIFY(openBrowser());
    QTRY_COMPARE(m_stub->requestsTo(u"vle_apis.php"_s, u"getvle"_s).size(), 2);
    QTRY_VERIFY(model().currentWebViewModel().url());
    m_window.reset();
    QTest::qWait(0);
    m_clock->advance(3s);
    QCoreApplication::processEvents();
    QVERIFY(model().webViewTabs().isEmpty());
}

// The number of tabs is as high as its box allows, not a speck at the app's small text scale: the
// digit's ink, read from the screen, spans well over a third of the box.
void TstBrowserScreen::tabCountReadable()
{
    Browser* browser = openBrowser();
    QVERIFY(browser);
    QTRY_VERIFY(clockUntilTabs(1));
    BrowserTabCount* count = browser->appBar()->toolbar()->tabCount();
    QTRY_COMPARE(count->text(), u"1"_s);
    const QImage image = screen::widgetImage(*count);
    QVERIFY(!image.isNull());
    // The box's inside: 15 pixels of margin and its 2-pixel border off.
    const QRect inside = QRect(QPoint(0, 0), image.size()).adjusted(19, 19, -19, -19);
    int top = -1;
    int bottom = -1;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
    QVERIFY2(top >= 0, "no digit in the box");
    QVERIFY2(bottom - top + 1 >= 10, qPrintable(u"the digit is %1 pixels high"_s.arg(bottom - top + 1)));
}

void TstBrowserScreen::screenshots_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("800x620") << QSize(800, 620);
}

void TstBrowserScreen::screenshots()
{
    QFETCH(QSize, size);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    // The start page answers late: it is still loading when the picture is taken.
    m_stub->serve(u"/vle/slow/"_s,
        delayed(StubAnswer::raw(page(u"Velmora Learning Environment"_s).toUtf8(), 200, "text/html"), 3000));
    m_stub->clearScripts();
    m_stub->script(u"vle_apis.php"_s, u"getvle"_s, StubAnswer::json(enciphered(stubAddress(u"/vle/slow/"_s))));
    Browser* browser = openBrowser(size);
    QVERIFY(browser);
    QTRY_COMPARE(m_stub->requestsTo(u"vle_apis.php"_s, u"getvle"_s).size(), 2);
    QTRY_VERIFY(model().currentWebViewModel().url());
    QTRY_VERIFY(clockUntilTabs(1));
    QTRY_VERIFY_WITH_TIMEOUT(model().webViewTabs().first()->controller(), 15000);
    QVERIFY(browser->progressBar()->isVisible());
    QVERIFY(screen::saveScreenshot(*browser, u"browser_loading_"_s + tag));

    addTabAt(stubAddress(u"/vle/course/"_s));
    lastTabLoaded();
    addTabAt(stubAddress(u"/vle/grades/"_s));
    lastTabLoaded();
    QTest::mouseClick(browser->appBar()->toolbar()->tabCount(), Qt::LeftButton);
    QTRY_VERIFY(browser->tabViewerPage() && browser->tabViewerPage()->isVisible());
    QCOMPARE(browser->tabViewerPage()->tabViewer()->cards().size(), 3);
    QVERIFY(colourCount(screen::widgetImage(*browser->tabViewerPage())) > 20);
    QVERIFY(screen::saveScreenshot(*browser->tabViewerPage(), u"browser_switcher_"_s + tag));
}

QTEST_MAIN(TstBrowserScreen)
#include "tst_browser_screen.moc"
