/*
 * Gives the browser's toolbar its fixed strip: a layout without margins stretches the toolbar over
 * the full bar, and painting supplies the white ground and the bottom line behind it.
 */
#include "presentation/screens/dashboard/pages/vle/webview_classes/browser_app_bar.h"

#include <QPainter>
#include <QVBoxLayout>

#include "presentation/screens/dashboard/pages/vle/webview_classes/web_view_tab_app_bar.h"

using namespace Qt::StringLiterals;

BrowserAppBar::BrowserAppBar(BrowserModel& browserModel, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"browserAppBar"_s);
    setFixedHeight(kHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_toolbar = new WebViewTabAppBar(browserModel, this);
    column->addWidget(m_toolbar);
}

void BrowserAppBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // Painted after the white so it stays visible: black at alpha 31 of 255, about 12%.
    p.fillRect(QRect(0, height() - 1, width(), 1), QColor(0, 0, 0, 31));
}
