/*
 * Turns the browser's tabs into cards and the user's taps on them back into calls on the browser.
 * Each change of the browser or of a listed tab runs refresh, which builds the whole card list
 * anew and hands it to the viewer. Taps and close requests arrive as positions in that list and go
 * to pick and closeCard. The page holds the browser model by reference, so the model must outlive
 * it.
 */
#include "presentation/screens/dashboard/pages/vle/webview_classes/tab_viewer_page.h"

#include <QPalette>
#include <QVBoxLayout>

#include "app/providers/vle/browser_model.h"
#include "app/providers/vle/web_view_model.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/tab_viewer.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/tab_viewer_app_bar.h"

using namespace Qt::StringLiterals;

TabViewerPage::TabViewerPage(BrowserModel& browserModel, platform::Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_browserModel(browserModel)
{
    setObjectName(u"tabViewerPage"_s);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_appBar = new TabViewerAppBar(browserModel, this);
    column->addWidget(m_appBar);
    m_tabViewer = new TabViewer(browserModel.currentTabIndex(), clock, this);
    column->addWidget(m_tabViewer, 1);
    connect(m_tabViewer, &TabViewer::tapped, this, &TabViewerPage::pick);
    connect(m_tabViewer, &TabViewer::closeRequested, this, &TabViewerPage::closeCard);
    connect(&browserModel, &BrowserModel::changed, this, &TabViewerPage::refresh);
    // Comes last because refresh hands its cards to m_tabViewer, which must exist by then.
    refresh();
}

void TabViewerPage::refresh()
{
    QList<TabViewerCard> cards;
    const int current = m_browserModel.currentTabIndex();
    for (const WebViewModel* tab : m_browserModel.webViewTabs()) {
        const WebViewModel& model = *tab;
        // A hidden tab's page may still load and change its title or picture.
        connect(&model, &WebViewModel::changed, this, &TabViewerPage::refresh, Qt::UniqueConnection);
        TabViewerCard card;
        card.identity = model.identity();
        // A page without a title of its own shows its address.
        if (model.title() && !model.title()->isEmpty())
            card.title = *model.title();
        else if (model.url())
            card.title = model.url()->toString();
        // A tab without an index compares unequal to any number, so its card is not marked
        // current.
        card.current = model.tabIndex() == current;
        card.incognito = model.isIncognitoMode();
        card.screenshot = model.screenshot();
        cards.append(card);
    }
    m_tabViewer->setCards(std::move(cards));
}

void TabViewerPage::pick(int index)
{
    if (m_browserModel.showTabScroller())
        m_browserModel.setShowTabScroller(false);
    m_browserModel.showTab(index);
}

void TabViewerPage::closeCard(int index)
{
    const QList<WebViewModel*>& tabs = m_browserModel.webViewTabs();
    if (index < 0 || index >= tabs.size())
        return;
    // The card's position only finds the tab; closeTab gets the tab's own index, and a tab that
    // has none is left open.
    if (const std::optional<int> tabIndex = tabs.at(index)->tabIndex())
        m_browserModel.closeTab(*tabIndex);
    // The list is asked for again here, so the check sees the tabs as they are after the closing.
    if (m_browserModel.webViewTabs().isEmpty() && m_browserModel.showTabScroller())
        m_browserModel.setShowTabScroller(false);
}
