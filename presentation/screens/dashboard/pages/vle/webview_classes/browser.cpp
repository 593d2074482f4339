#include "presentation/screens/dashboard/pages/vle/webview_classes/browser.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/vle/browser_model.h"
#include "app/providers/vle/web_view_model.h"
#include "platform/engine/process_exit.h"
#include "platform/modules/web_view.h"
#include "platform/time/clock.h"
#include "platform/ui/alert_dialog.h"
#include "platform/ui/back_keys.h"
#include "platform/ui/focus_traversal.h"
#include "platform/ui/provider_registry.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/browser_app_bar.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/empty_tab.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/tab_viewer.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/tab_viewer_page.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/web_view_tab.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/web_view_tab_stack.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/exit_on_back.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcBrowserScreen, "velmora.browser")

namespace {

constexpr int kProgressHeight = 3;
// A press this close under the top of the page takes the keyboard focus away.
constexpr int kUnfocusBand = 100;

// The load bar over the page: the app's blue over white, as far as the load has come.
class ProgressBar final : public QWidget {
public:
    explicit ProgressBar(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(u"browserProgress"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    double value() const { return m_value; }
    void setValue(double value)
    {
        m_value = value;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.fillRect(QRectF(0, 0, width() * qBound(0.0, m_value, 1.0), height()), AppColors::primaryColor);
    }

private:
    double m_value = 0;
};

}

Browser::Browser(QWidget* parent)
    : Browser(platform::Clock::system(), parent)
{ }

Browser::Browser(platform::Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_browserModel(AppProvider::registry().of<BrowserModel>())
{
    setObjectName(u"browser"_s);
    // Tab goes round the page and the toolbar (or the switcher), as in any browser: from the page's
    // last field to the toolbar, not out to the controls around the screen (F6 leads there). The
    // pages keep Escape for themselves.
    platform::ReadingOrderFocus::setTabCycle(this);
    platform::BackKeys::leaveEscapeToPages(this);
    buildUi();
    // One subscription each: every change asks for the record to be written.
    connect(&m_browserModel, &BrowserModel::changed, this, &Browser::onModelChanged);
    connect(&m_browserModel.currentWebViewModel(), &WebViewModel::changed, this, &Browser::onModelChanged);
    // The window closed while a save waited for its delay: write it before the program ends.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { m_browserModel.writePendingSave(); });
    QPointer<Browser> self(this);
    bindWillPop(this, [self]() -> QCoro::Task<bool> {
        if (!self)
            return []() -> QCoro::Task<bool> { co_return true; }();
        return self->handleBack();
    });
    refresh();
    watchPresses(this);
}

Browser::~Browser()
{
    enableScreenShot();
}

void Browser::buildUi()
{
    m_pages = new QStackedLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);
    m_tabPage = new QWidget(this);
    m_tabPage->setObjectName(u"browserTabPage"_s);
    auto* column = new QVBoxLayout(m_tabPage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_appBar = new BrowserAppBar(m_browserModel, m_tabPage);
    column->addWidget(m_appBar);
    m_content = new QWidget(m_tabPage);
    m_content->setObjectName(u"browserContent"_s);
    m_tabStack = new QStackedLayout(m_content);
    m_tabStack->setContentsMargins(0, 0, 0, 0);
    m_tabs = std::make_unique<WebViewTabStack>(*m_tabStack);
    column->addWidget(m_content, 1);
    m_progress = new ProgressBar(m_content);
    m_progress->hide();
    m_pages->addWidget(m_tabPage);
}

EmptyTab* Browser::emptyTab() const
{
    return m_emptyTab;
}

TabViewerPage* Browser::tabViewerPage() const
{
    return m_tabViewerPage;
}

WebViewTab* Browser::tabOf(const WebViewModel* record) const
{
    return m_tabs->tabOf(record);
}

bool Browser::switcherShown() const
{
    return m_browserModel.showTabScroller() && !m_browserModel.webViewTabs().isEmpty();
}

void Browser::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_restored)
        restore();
}

void Browser::restore()
{
    m_restored = true;
    m_browserModel.restore();
}

void Browser::onModelChanged()
{
    m_browserModel.save();
    refresh();
}

void Browser::refresh()
{
    showTabs();
    followCurrentTab();
    // The keyboard goes with the page that is shown: into the stack of cards when the switcher
    // opens, to the tab that shows when it closes (the stack would hand it to whatever the page
    // that goes had focused last, a tab now hidden among them).
    const QWidget* focused = QApplication::focusWidget();
    if (switcherShown()) {
        if (!m_tabViewerPage) {
            if (auto* shown = qobject_cast<WebViewTab*>(m_tabStack->currentWidget()))
                shown->pictureForTheSwitcher();
            m_tabViewerPage = new TabViewerPage(m_browserModel, m_clock, this);
            m_pages->addWidget(m_tabViewerPage);
        }
        // Also when nothing had it (a press on the toolbar lets go of it).
        const bool fromTabPage = !focused || m_tabPage->isAncestorOf(focused);
        m_pages->setCurrentWidget(m_tabViewerPage);
        if (fromTabPage)
            m_tabViewerPage->tabViewer()->setFocus(Qt::OtherFocusReason);
    } else {
        const bool fromSwitcher = focused && m_tabViewerPage && m_tabViewerPage->isAncestorOf(focused);
        m_pages->setCurrentWidget(m_tabPage);
        if (fromSwitcher)
            if (QWidget* shown = m_tabStack->currentWidget())
                focusPage(shown);
        if (m_tabViewerPage) {
            // Later: the switcher may be what is closing itself just now.
            m_pages->removeWidget(m_tabViewerPage);
            m_tabViewerPage->hide();
            m_tabViewerPage->deleteLater();
            m_tabViewerPage = nullptr;
        }
    }
}

void Browser::showTabs()
{
    const WebViewTabStack::Followed followed = m_tabs->follow(m_browserModel);
    const QList<WebViewModel*>& tabs = m_browserModel.webViewTabs();
    if (tabs.isEmpty()) {
        if (!m_emptyTab) {
            m_emptyTab = new EmptyTab(m_browserModel, m_clock, m_content);
            m_tabStack->addWidget(m_emptyTab);
        }
        m_tabStack->setCurrentWidget(m_emptyTab);
    } else {
        if (followed.current)
            m_tabStack->setCurrentWidget(followed.current);
        if (m_emptyTab) {
            m_tabStack->removeWidget(m_emptyTab);
            m_emptyTab->hide();
            m_emptyTab->deleteLater();
            m_emptyTab = nullptr;
        }
    }
    // Hiding the focused tab handed the focus to the next control of the window (the dashboard's
    // Home button, where Enter would leave the browser): it goes to the page now shown instead.
    if (followed.focusLeftWithATab)
        if (QWidget* shown = m_tabStack->currentWidget())
            focusPage(shown);
}

void Browser::focusPage(QWidget* shown)
{
    auto* tab = qobject_cast<WebViewTab*>(shown);
    QWidget* page = tab ? tab->controller() : nullptr;
    (page ? page : shown)->setFocus(Qt::OtherFocusReason);
}

void Browser::followCurrentTab()
{
    WebViewModel* model = m_browserModel.currentTab();
    if (model != m_progressModel) {
        if (m_progressModel)
            disconnect(m_progressModel, &WebViewModel::changed, this, &Browser::updateProgress);
        m_progressModel = model;
        if (model)
            connect(model, &WebViewModel::changed, this, &Browser::updateProgress);
    }
    updateProgress();
}

void Browser::updateProgress()
{
    auto* bar = static_cast<ProgressBar*>(m_progress);
    const bool loading = m_progressModel && m_progressModel->progress() < 1;
    if (loading) {
        bar->setValue(m_progressModel->progress());
        bar->setGeometry(0, 0, m_content->width(), kProgressHeight);
        bar->show();
        bar->raise();
    } else {
        bar->hide();
    }
}

void Browser::enableScreenShot()
{
    // After this frame; the save asked for then still writes a record without tabs. The switcher
    // goes with the screen: the next visit starts on its page, not in the switcher.
    BrowserModel* browserModel = &m_browserModel;
    QTimer::singleShot(0, browserModel, [browserModel] {
        browserModel->setShowTabScroller(false);
        browserModel->closeAllTabs();
        browserModel->save();
    });
}

QCoro::Task<bool> Browser::handleBack()
{
    if (switcherShown()) {
        m_browserModel.setShowTabScroller(false);
        co_return false;
    }
    const WebViewModel* tab = m_browserModel.currentTab();
    platform::WebView* view = tab ? tab->controller() : nullptr;
    if (view) {
        if (view->canGoBack())
            view->goBack();
        else
            showExitConfirmationDialog();
        co_return false;
    }
    co_return m_browserModel.webViewTabs().isEmpty();
}

QCoro::Task<> Browser::showExitConfirmationDialog()
{
    platform::AlertContent content;
    content.title = u"Exit App?"_s;
    content.titleStyle = CustomTextWidget::headingTextMedium(Qt::white, 14);
    content.content = u"Do you really want to exit the app?"_s;
    content.contentStyle = CustomTextWidget::bodyTextNormal(Qt::white, 12);
    content.background = AppColors::primaryColor;
    const platform::TextStyle label = CustomTextWidget::bodyTextMedium(Qt::white, 12);
    content.actions = {
        { u"No"_s, label, false, u"exitNo"_s },
        { u"Yes"_s, label, true, u"exitYes"_s },
    };
    platform::DialogOptions options;
    options.name = u"browserExitDialog"_s;
    BrowserModel& browserModel = m_browserModel;
    QCoro::Task<QVariant> shown = platform::AlertDialog::show(this, std::move(content), options);
    const QVariant answer = co_await std::move(shown);
    if (!answer.toBool())
        co_return;
    // What waits to be saved is written first: the program ends before any timer runs again.
    browserModel.writePendingSave();
    QCoro::Task<> written = browserModel.flush();
    co_await std::move(written);
    platform::ProcessExit::exit(0);
}

void Browser::keyPressEvent(QKeyEvent* event)
{
    // Alt+Left that a page did not use comes up here instead of reaching the window's back keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Left && modifiers == Qt::AltModifier) || event->key() == Qt::Key_Back) {
        handleBack();
        event->accept();
        return;
    }
    // Escape that a page did not use stays with the page; in the switcher it closes the switcher.
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        if (switcherShown())
            m_browserModel.setShowTabScroller(false);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Browser::watchPresses(QWidget* widget)
{
    // A window of its own (a menu, say) is none of the screen's.
    if (widget != this && widget->isWindow())
        return;
    if (auto* page = qobject_cast<platform::WebView*>(widget)) {
        QPointer<Browser> self(this);
        page->setPressDecision([self](const QMouseEvent& mouse) { return self && self->takePress(mouse); });
        return;
    }
    widget->installEventFilter(this);
    for (QObject* child : widget->children())
        if (child->isWidgetType())
            watchPresses(static_cast<QWidget*>(child));
}

bool Browser::takePress(const QMouseEvent& mouse)
{
    if (mouse.button() == Qt::BackButton) {
        // The browser answers the mouse's back button first (the engine would go back on its own).
        if (mouse.type() == QEvent::MouseButtonPress)
            handleBack();
        return true;
    }
    if (mouse.type() == QEvent::MouseButtonPress && m_pages->currentWidget() == m_tabPage) {
        const QPoint atPage = m_tabPage->mapFromGlobal(mouse.globalPosition().toPoint());
        QWidget* focused = QApplication::focusWidget();
        if (focused && atPage.y() >= 0 && atPage.y() < kUnfocusBand)
            focused->clearFocus();
    }
    return false;
}

bool Browser::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize && watched == m_content) {
        updateProgress(); // the bar spans the page's width
        return QWidget::eventFilter(watched, event);
    }
    // The screen's widgets come and go (the switcher, the tabs' views): each joins the watch once
    // it is whole, which a polished one is (one added while it is being made is not yet).
    if (type == QEvent::ChildPolished || type == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType()
            && (type == QEvent::ChildPolished || static_cast<QWidget*>(child)->testAttribute(Qt::WA_WState_Polished)))
            watchPresses(static_cast<QWidget*>(child));
        return QWidget::eventFilter(watched, event);
    }
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)
        && takePress(*static_cast<QMouseEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}
