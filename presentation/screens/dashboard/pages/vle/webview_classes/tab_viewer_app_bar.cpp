/*
 * Shows the number of open tabs in a white bar and turns a click on it into a change of the
 * model's switcher flag. The bar keeps no copy of the model's state: refresh() reads the count and
 * the home page setting at construction and again at every changed() signal.
 */
#include "presentation/screens/dashboard/pages/vle/webview_classes/tab_viewer_app_bar.h"

#include <QHBoxLayout>
#include <QPainter>

#include "app/providers/vle/browser_model.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/browser_tab_count.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double kCountTextSize = 14;

// A wider gap on the left when the settings ask for the home page's room.
QMargins countMargins(bool homePageEnabled)
{
    return homePageEnabled ? QMargins(20, 15, 10, 15) : QMargins(10, 15, 10, 15);
}

}

TabViewerAppBar::TabViewerAppBar(BrowserModel& browserModel, QWidget* parent)
    : QWidget(parent)
    , m_browserModel(browserModel)
{
    setObjectName(u"tabViewerAppBar"_s);
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 0, 0);
    row->setSpacing(0);
    // Takes the spare width, so the count sits at the right end.
    row->addStretch(1);
    // These margins are provisional; refresh() below sets the ones the settings ask for.
    m_tabCount = new BrowserTabCount(kCountTextSize, countMargins(false), this);
    m_tabCount->setObjectName(u"tabViewerTabCount"_s);
    m_tabCount->setToolTip(u"Back to the page"_s);
    row->addWidget(m_tabCount);
    connect(m_tabCount, &BrowserTabCount::clicked, this, &TabViewerAppBar::toggleSwitcher);
    connect(&m_browserModel, &BrowserModel::changed, this, &TabViewerAppBar::refresh);
    refresh();
}

void TabViewerAppBar::refresh()
{
    m_tabCount->setCount(int(m_browserModel.webViewTabs().size()));
    m_tabCount->setMargins(countMargins(m_browserModel.getSettings().homePageEnabled));
}

void TabViewerAppBar::toggleSwitcher()
{
    // Without tabs the flag can only go to false, and the model is left alone when it is false
    // already.
    if (!m_browserModel.webViewTabs().isEmpty())
        m_browserModel.setShowTabScroller(!m_browserModel.showTabScroller());
    else if (m_browserModel.showTabScroller())
        m_browserModel.setShowTabScroller(false);
}

void TabViewerAppBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // A line one pixel high along the foot, in black at 31 of 255, about 12 % opaque.
    p.fillRect(QRect(0, height() - 1, width(), 1), QColor(0, 0, 0, 31));
}
