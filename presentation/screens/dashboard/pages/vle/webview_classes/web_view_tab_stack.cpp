#include "presentation/screens/dashboard/pages/vle/webview_classes/web_view_tab_stack.h"

#include <QApplication>
#include <QStackedLayout>

#include "app/providers/vle/browser_model.h"
#include "app/providers/vle/web_view_model.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/web_view_tab.h"

WebViewTabStack::WebViewTabStack(QStackedLayout& stack)
    : m_stack(stack)
{ }

WebViewTabStack::Followed WebViewTabStack::follow(const BrowserModel& browser)
{
    const QList<WebViewModel*>& records = browser.webViewTabs();
    Followed followed;
    // The list is whole before any widget moves: taking the stack's current view out shows the one
    // beside it, whose first showing makes its page, and the notice of that brings the browser back
    // here before this call has ended.
    QList<QPointer<WebViewTab>> leaving;
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (it->record && it->tab && records.contains(it->record.data())) {
            ++it;
            continue;
        }
        leaving.append(it->tab);
        it = m_shown.erase(it);
    }
    for (const QPointer<WebViewTab>& tab : std::as_const(leaving)) {
        if (!tab)
            continue;
        const QWidget* focused = QApplication::focusWidget();
        followed.focusLeftWithATab |= focused && (focused == tab || tab->isAncestorOf(focused));
        m_stack.removeWidget(tab);
        tab->hide();
        // Later: the close may come from the tab's own page.
        tab->deleteLater();
    }
    for (WebViewModel* record : records) {
        if (tabOf(record))
            continue;
        auto* tab = new WebViewTab(*record, m_stack.parentWidget());
        // Known before the stack has it: the first view of an empty stack is shown as it is added.
        m_shown.append({ record, tab });
        m_stack.addWidget(tab);
    }
    const int current = browser.currentTabIndex();
    if (current >= 0 && current < records.size())
        followed.current = tabOf(records.at(current));
    return followed;
}

WebViewTab* WebViewTabStack::tabOf(const WebViewModel* record) const
{
    for (const Shown& shown : m_shown)
        if (shown.record.data() == record && shown.tab)
            return shown.tab;
    return nullptr;
}
