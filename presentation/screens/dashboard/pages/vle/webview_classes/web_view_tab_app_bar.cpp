/*
 * Lays out the browser's toolbar and turns its buttons into actions on the browser model. The
 * constructor builds the row and connects it; from then on the model's change signal keeps the tab
 * count and the gap beside it current. Back, forward and reload look up the current tab's view
 * anew at each press, so the bar holds no pointer to a page that could go stale. The switcher
 * opens through a flag in the model, the settings through a new route.
 */
#include "presentation/screens/dashboard/pages/vle/webview_classes/web_view_tab_app_bar.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>

#include <chrono>
#include <memory>

#include "app/constants/app_colors.h"
#include "app/providers/vle/browser_model.h"
#include "app/providers/vle/web_view_model.h"
#include "platform/modules/web_view.h"
#include "platform/time/clock.h"
#include "platform/time/clock_wait.h"
#include "platform/ui/navigator.h"
#include "platform/ui/route.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/dashboard/pages/settings/settings_page.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/browser_tab_count.h"
#include "presentation/widgets/custom_scaffold_widget.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/global_app_bar.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr double kCountTextSize = 24;
constexpr int kCountMargin = 15;
constexpr int kHomePageGap = 10;
constexpr int kTitleSpacing = 10;

const QString viewMissingText = u"WebView not available"_s;

}

WebViewTabAppBar::WebViewTabAppBar(BrowserModel& browserModel, QWidget* parent)
    : QWidget(parent)
    , m_browserModel(browserModel)
{
    setObjectName(u"webViewTabAppBar"_s);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kTitleSpacing, 0, 0, 0);
    row->setSpacing(0);
    auto* title = new QLabel(u"VLE"_s, this);
    title->setObjectName(u"browserTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    title->setFixedHeight(40);
    platform::applyScaledStyle(title, [] { return CustomTextWidget::headingTextMedium(Qt::black, 12); });
    // The stretch of 1 gives the title all the width the buttons leave, which pushes them to the
    // right edge; the text is centred in that remainder, not in the whole bar.
    row->addWidget(title, 1);

    m_back = GlobalAppBar::iconButton(platform::MaterialIcons::arrowBack, u"Back"_s, this);
    m_back->setObjectName(u"browserBack"_s);
    m_forward = GlobalAppBar::iconButton(platform::MaterialIcons::arrowForward, u"Forward"_s, this);
    m_forward->setObjectName(u"browserForward"_s);
    m_reload = GlobalAppBar::iconButton(platform::MaterialIcons::refresh, u"Reload"_s, this);
    m_reload->setObjectName(u"browserReload"_s);
    for (QPushButton* button : { m_back, m_forward, m_reload })
        row->addWidget(button);
    // Starts with no width, which refresh() sets. The layout takes ownership of the item; the
    // member is kept only to resize it.
    m_homePageGap = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    row->addSpacerItem(m_homePageGap);
    m_tabCount
        = new BrowserTabCount(kCountTextSize, QMargins(kCountMargin, kCountMargin, kCountMargin, kCountMargin), this);
    m_tabCount->setObjectName(u"browserTabCount"_s);
    m_tabCount->setToolTip(u"Tabs"_s);
    row->addWidget(m_tabCount);
    m_settings = GlobalAppBar::iconButton(platform::MaterialIcons::settings, u"Settings"_s, this);
    m_settings->setObjectName(u"browserSettings"_s);
    row->addWidget(m_settings);

    connect(m_back, &QPushButton::clicked, this, &WebViewTabAppBar::goBack);
    connect(m_forward, &QPushButton::clicked, this, &WebViewTabAppBar::goForward);
    connect(m_reload, &QPushButton::clicked, this, &WebViewTabAppBar::reload);
    // The returned task is dropped: a QCoro task starts at once and runs on by itself, so the
    // click does not wait for it.
    connect(m_tabCount, &BrowserTabCount::clicked, this, [this] { openSwitcher(); });
    connect(m_settings, &QPushButton::clicked, this, &WebViewTabAppBar::openSettings);
    connect(&m_browserModel, &BrowserModel::changed, this, &WebViewTabAppBar::refresh);
    // The signal tells only of later changes, so the first count and gap are set here.
    refresh();
}

void WebViewTabAppBar::refresh()
{
    m_tabCount->setCount(int(m_browserModel.webViewTabs().size()));
    const int gap = m_browserModel.getSettings().homePageEnabled ? kHomePageGap : 0;
    // A spacer's new size takes effect only once the layout is invalidated, and that is done only
    // for a real change: switching the home page on finds 0 against 10 and resizes, while a later
    // change of the tab count alone finds 10 against 10.
    if (m_homePageGap->sizeHint().width() != gap) {
        m_homePageGap->changeSize(gap, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        layout()->invalidate();
    }
}

platform::WebView* WebViewTabAppBar::currentView()
{
    const WebViewModel* tab = m_browserModel.currentTab();
    platform::WebView* view = tab ? tab->controller() : nullptr;
    // Covers both no current tab and a tab whose view is not made yet. The message is shown here,
    // so callers just return on null.
    if (!view)
        CustomScaffoldWidget::buildErrorSnackbar(this, viewMissingText);
    return view;
}

void WebViewTabAppBar::goBack()
{
    platform::WebView* view = currentView();
    if (!view)
        return;
    if (view->canGoBack())
        view->goBack();
    else
        CustomScaffoldWidget::buildErrorSnackbar(this, u"No back history item"_s);
}

void WebViewTabAppBar::goForward()
{
    platform::WebView* view = currentView();
    if (!view)
        return;
    if (view->canGoForward())
        view->goForward();
    else
        CustomScaffoldWidget::buildErrorSnackbar(this, u"No forward history item"_s);
}

void WebViewTabAppBar::reload()
{
    if (platform::WebView* view = currentView())
        view->reload();
}

QCoro::Task<> WebViewTabAppBar::openSwitcher()
{
    if (m_browserModel.webViewTabs().isEmpty())
        co_return;
    // Taken before the first wait: the bar may be gone when the coroutine resumes, and reading the
    // member then would go through a dead object. The model itself must outlive the wait.
    BrowserModel& browserModel = m_browserModel;
    // With an on-screen keyboard over the window, it goes first, and the page's field lets go.
    QInputMethod* keyboard = QGuiApplication::inputMethod();
    if (keyboard && keyboard->isVisible()) {
        keyboard->hide();
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        const WebViewModel* tab = browserModel.currentTab();
        QPointer<platform::WebView> view = tab ? tab->controller() : nullptr;
        if (view) {
            QCoro::Task<std::optional<QVariant>> blurred = view->runScript(u"document.activeElement.blur();"_s);
            // The script's result is ignored; only its end is waited for.
            co_await std::move(blurred);
        }
        co_await platform::waitOn(platform::Clock::system(), 300ms);
    }
    // With no keyboard showing, nothing above suspends, so the flag is raised within the click
    // itself.
    browserModel.setShowTabScroller(true);
}

void WebViewTabAppBar::openSettings()
{
    if (platform::Navigator* navigator = platform::Navigator::of(this))
        navigator->push(std::make_unique<platform::Route>([] { return new SettingsPage; }));
}
