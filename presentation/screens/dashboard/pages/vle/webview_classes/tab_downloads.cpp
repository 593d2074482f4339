/*
 * Splits a page's downloads by their address. For a web address the engine is given no path and a
 * FileDownload fetches the file with a copy of the page's cookies; for others the engine writes to
 * a path chosen here, which is remembered until the engine reports the end and the document is
 * offered.
 */
#include "presentation/screens/dashboard/pages/vle/webview_classes/tab_downloads.h"

#include <QNetworkCookieJar>
#include <QWidget>

#include "app/main.h"
#include "platform/modules/web_view.h"
#include "platform/ui/navigator.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/file_download.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/web_view_tab.h"

TabDownloads::TabDownloads(QWidget& tab)
    : QObject(&tab)
    , m_tab(tab)
{ }

void TabDownloads::attach(platform::WebView& view)
{
    m_view = &view;
    view.setDownloadDecision([this](const platform::WebDownloadRequest& download) {
        if (platform::WebView::isWebAddress(download.url))
            return QString();
        QString path = FileDownload::pathForEngine(download.suggestedFileName);
        m_engineDownloads.insert(path);
        return path;
    });
    connect(&view, &platform::WebView::downloadRequested, this, [this](const platform::WebDownloadRequest& download) {
        if (platform::WebView::isWebAddress(download.url))
            downloadFile(download.url.toString(QUrl::FullyEncoded));
    });
    connect(&view, &platform::WebView::downloadFinished, this, [this](const QString& path, bool ok) {
        // Only a path handed out above is offered, and removing it makes a second report of the
        // same path do nothing.
        if (m_engineDownloads.remove(path))
            offerEngineDownload(path, ok);
    });
}

QList<QPair<QString, QString>> TabDownloads::getCookiesForUri(const QUrl& url) const
{
    QList<QPair<QString, QString>> pairs;
    if (!m_view)
        return pairs;
    for (const QNetworkCookie& cookie : m_view->cookiesForUrl(url))
        pairs.append({ QString::fromUtf8(cookie.name()), QString::fromUtf8(cookie.value()) });
    return pairs;
}

QCoro::Task<> TabDownloads::offerEngineDownload(QString path, bool written)
{
    // Built before the path is moved from, as both calls need it. It lives in the coroutine's
    // frame, so it lasts until the offer is through.
    FileDownload download(path, nullptr, WebViewTab::userAgent(), &m_tab, navigatorKey());
    co_await download.offerWritten(std::move(path), written);
}

QCoro::Task<> TabDownloads::downloadFile(QString address)
{
    // The snack bar and the dialog need a widget of the window, which the tab may leave meanwhile.
    QPointer<QWidget> fallback = navigatorKey();
    // Without a view the download still runs, with an empty jar.
    std::unique_ptr<QNetworkCookieJar> cookies(m_view ? m_view->copyCookieJar() : new QNetworkCookieJar);
    FileDownload download(std::move(address), std::move(cookies), WebViewTab::userAgent(), &m_tab, fallback);
    co_await download.run();
}
