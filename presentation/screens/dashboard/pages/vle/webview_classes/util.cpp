/*
 * Sorts addresses by scheme alone: one without a scheme counts as neither local nor secure, and
 * urlIsSecure builds on isLocalizedContent for everything but https.
 */
#include "presentation/screens/dashboard/pages/vle/webview_classes/util.h"

#include "platform/modules/web_view.h"

using namespace Qt::StringLiterals;

bool Util::isLocalizedContent(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return !scheme.isEmpty() && scheme != u"http"_s && scheme != u"https"_s
        && platform::WebView::engineSchemes().contains(scheme);
}

bool Util::urlIsSecure(const QUrl& url)
{
    return url.scheme().compare(u"https"_s, Qt::CaseInsensitive) == 0 || isLocalizedContent(url);
}
