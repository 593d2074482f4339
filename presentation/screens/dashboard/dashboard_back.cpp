/*
 * Offers a back request to one receiver after another and stops at the first that takes it, ending
 * with the dashboard's own rule. The browser's part is a coroutine, so handleBack() can return
 * before the browser has decided.
 */
#include "presentation/screens/dashboard/dashboard_back.h"

#include <QPointer>

#include "app/providers/dashboard_provider.h"
#include "platform/ui/navigator.h"
#include "platform/ui/route.h"
#include "platform/widgets/side_drawer.h"
#include "presentation/screens/dashboard/pages/vle/verification_flow_page.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/browser.h"
#include "presentation/widgets/custom_dialog.h"

DashboardBack::DashboardBack(QWidget* page, DashboardProvider& tabs, Parts parts)
    : QObject(page)
    , m_page(page)
    , m_tabs(tabs)
    , m_parts(std::move(parts))
{ }

void DashboardBack::handleBack()
{
    if (m_parts.putTutorialAway())
        return;
    if (m_parts.drawer->isOpen()) {
        m_parts.drawer->close();
        return;
    }
    if (browserFlow()) {
        backInBrowser();
        return;
    }
    ownBack();
}

void DashboardBack::ownBack()
{
    if (m_tabs.selectedIndex() != int(DashboardTab::Home)) {
        m_tabs.setIndex(DashboardTab::Home);
        return;
    }
    CustomDialog::showLogoutExitApp(m_page);
}

VerificationFlowPage* DashboardBack::browserFlow() const
{
    auto* flow = qobject_cast<VerificationFlowPage*>(m_parts.tabPage());
    if (!flow || !flow->isVisible())
        return nullptr;
    const QStringList routes = flow->navigator()->routeNames();
    // The first route is the bottom of the flow's stack, so the browser still counts while its
    // settings or exit question lie on top.
    return !routes.isEmpty() && routes.first() == VerificationFlowRoutes::vleBrowser ? flow : nullptr;
}

QCoro::Task<> DashboardBack::backInBrowser()
{
    // The page, and this object with it, can be destroyed during the wait; `self` is then null.
    QPointer self(this);
    // handleBack() has just found the flow and nothing suspends in between, so the result is not
    // null here.
    platform::Navigator* flow = browserFlow()->navigator();
    // What the browser put over itself (its settings, its exit question) closes first.
    if (flow->canPop()) {
        co_await flow->maybePop();
        co_return;
    }
    auto* browser = qobject_cast<Browser*>(flow->currentRoute()->widget());
    if (!browser)
        co_return;
    const bool letGo = co_await browser->handleBack();
    if (letGo && self)
        self->ownBack();
}
