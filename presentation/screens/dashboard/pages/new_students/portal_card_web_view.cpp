/*
 * Hosts a portal page in a home card. The constructor puts the web frame in place, then applies
 * the settings, the navigation filter and the load handler, and loads the address last, so that
 * the first page already runs under them. Without a web view it stops after the layout.
 */
#include "presentation/screens/dashboard/pages/new_students/portal_card_web_view.h"

#include <QTimer>
#include <QVBoxLayout>

#include "platform/engine/bench_mark.h"
#include "platform/modules/web_view.h"
#include "platform/widgets/web_view_frame.h"

PortalCardWebView::PortalCardWebView(const QString& objectName, const QUrl& address, QWidget* parent)
    : QWidget(parent)
    , m_address(address)
    , m_frame(new platform::WebViewFrame(platform::WebEnvironment::Session, this))
{
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    platform::WebView* web = m_frame->view();
    if (!web)
        return;
    platform::WebViewSettings settings;
    settings.javascriptEnabled = true;
    settings.scriptsCanOpenWindows = false;
    settings.errorPage = true;
    web->setSettings(settings);
    web->setNavigationFilter([](const platform::WebNavigation& navigation) {
        return !navigation.isMainFrame || platform::WebView::isWebAddress(navigation.url);
    });
    // For the benchmarks: the first page of the card drawn.
    const QByteArray mark = objectName.toLatin1() + "_drawn";
    // `done` lives in the lambda, so only the first successful load is marked; a failed one leaves
    // it false.
    connect(web, &platform::WebView::loadFinished, this, [this, mark, done = false](bool ok) mutable {
        if (!ok || done)
            return;
        done = true;
        QTimer::singleShot(0, this, [mark] { platform::benchMark(mark.constData()); });
    });
    if (platform::WebView::isWebAddress(address))
        web->load(address);
}

platform::WebView* PortalCardWebView::view() const
{
    return m_frame->view();
}
