/*
 * Fetches the start address in a coroutine and stores it for listeners, checking after the await
 * that the provider still exists, since it may be destroyed meanwhile.
 */
#include "app/providers/vle/web_view_provider.h"

#include <QPointer>

#include "app/providers/vle/start_address.h"

QCoro::Task<> WebViewProvider::getUrl()
{
    QPointer<WebViewProvider> self(this);
    const StartAddressReply reply = co_await fetchStartAddress();
    if (!self)
        co_return;
    if (reply.signedOut) {
        notifyListeners();
        co_return;
    }
    if (!reply.address)
        co_return;
    m_url = *reply.address;
    notifyListeners();
}

void WebViewProvider::clearSessionData()
{
    m_url.clear();
}
