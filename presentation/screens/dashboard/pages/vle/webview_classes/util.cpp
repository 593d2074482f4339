#include "presentation/screens/dashboard/pages/vle/webview_classes/util.h"

#include <QStringList>

using namespace Qt::StringLiterals;

bool Util::isLocalizedContent(const QUrl& url)
{
    static const QStringList local { u"file"_s, u"chrome"_s, u"data"_s, u"javascript"_s, u"about"_s };
    return local.contains(url.scheme(), Qt::CaseInsensitive);
}

bool Util::urlIsSecure(const QUrl& url)
{
    return url.scheme().compare(u"https"_s, Qt::CaseInsensitive) == 0 || isLocalizedContent(url);
}
