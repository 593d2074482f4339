/*
 * Judges an address by its scheme and host alone, without any network access.
 */
#include "core/api/secure_address.h"

#include <QHostAddress>

using namespace Qt::StringLiterals;

bool isLoopbackHost(const QString& host)
{
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    // Only a literal IP address parses; names are not looked up, so any name but localhost counts
    // as remote.
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

bool isSecureRequestUrl(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"https" || (scheme == u"http" && isLoopbackHost(url.host()));
}
