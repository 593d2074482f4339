#include "platform/widgets/page_from_text.h"

#include <QPointer>
#include <QTimer>

#include <memory>

namespace platform {

void servePageFromText(WebView* view, const QString& html, const QUrl& address, const QString& ownPrefix,
    WebView::NavigationFilter otherNavigations)
{
    // A permit for the data: navigation of the page we set lasts until the load it was for has
    // ended.
    auto settingPage = std::make_shared<bool>(false);
    const QPointer<WebView> target(view);
    auto show = [target, html, settingPage](const QUrl& url) {
        if (!target)
            return;
        *settingPage = true;
        target->setHtml(html, url);
    };
    auto isOwn = [ownPrefix](const QUrl& url) { return url.toString(QUrl::FullyEncoded).startsWith(ownPrefix); };
    QObject::connect(view, &WebView::loadFinished, view, [settingPage] { *settingPage = false; });
    view->setNavigationFilter([target, settingPage, show, isOwn, otherNavigations = std::move(otherNavigations)](
                                  const WebNavigation& navigation) {
        if (navigation.url.scheme() == u"data" && *settingPage)
            return true;
        if (navigation.isMainFrame && isOwn(navigation.url)) {
            // Not from inside the engine's decision: the page is set once it has returned.
            const QUrl url = navigation.url;
            QTimer::singleShot(0, target.data(), [show, url] { show(url); });
            return false;
        }
        return !otherNavigations || otherNavigations(navigation);
    });
    // Nothing under the own address goes to the network, whatever asks for it (a frame, a picture,
    // a script).
    view->setRequestFilter([isOwn](const WebResourceRequest& request) {
        return request.resourceType == u"mainFrame" || !isOwn(request.url);
    });
    show(address);
}

}
