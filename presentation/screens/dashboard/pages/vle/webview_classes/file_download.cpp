/*
 * Gets a file's bytes, keeps a copy in the documents folder and then offers the same bytes in a
 * save dialog. run() fetches them over HTTP and writes the copy itself; offerWritten() reads them
 * back from a file the engine wrote. Both end in offer(), and failures go through fail(), which
 * reaches the screen through context(). The session is checked again after the network and dialog
 * waits, since a logout can fall into them. The coroutines use the object's members after waiting,
 * so the object must outlive its running task.
 */
#include "presentation/screens/dashboard/pages/vle/webview_classes/file_download.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <QCoroNetworkReply>

#include <optional>
#include <utility>

#include "platform/modules/web_view.h"
#include "platform/ui/file_dialog.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/download_target.h"
#include "presentation/widgets/custom_scaffold_widget.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcFileDownload, "velmora.browser.download")

namespace {

constexpr int kMaxRedirects = 10;
constexpr int kTransferTimeoutMs = 60000;

QString documentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return folder;
}

// Writes `bytes` to `path`, which must not exist yet (a file there is never replaced).
bool writeNewFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QFile file(path);
    // NewOnly makes the open itself fail when the file exists, which covers a file that appeared
    // after freePath() chose the name.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *error = file.errorString();
        return false;
    }
    // A short write, on a full disk say, leaves no half file behind; the error text is taken first
    // because close() and remove() can change it.
    if (file.write(bytes) != bytes.size()) {
        *error = file.errorString();
        file.close();
        file.remove();
        return false;
    }
    file.close();
    return true;
}

// The failure of a fetch in words for the student; the address stays out of it.
QString fetchFailure(QNetworkReply* reply)
{
    // The HTTP status is looked at first because Qt also reports such answers as errors, and the
    // server's own words say more: 404 with "Not Found" gives "the server answered 404 Not Found".
    // Without a reason phrase, trimmed() drops the blank left at the end.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return u"the server answered %1 %2"_s.arg(status).arg(reason).trimmed();
    }
    switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError:
        return u"the connection was refused"_s;
    case QNetworkReply::HostNotFoundError:
        return u"the server was not found"_s;
    case QNetworkReply::TimeoutError:
    // Qt ends a transfer that ran into the request's transfer timeout by aborting it, which
    // arrives as a cancelled operation.
    case QNetworkReply::OperationCanceledError:
        return u"the server took too long to answer"_s;
    case QNetworkReply::InsecureRedirectError:
        return u"the server sent the download to an address that is not secure"_s;
    case QNetworkReply::TooManyRedirectsError:
        return u"the server redirected too often"_s;
    case QNetworkReply::SslHandshakeFailedError:
        return u"the server's certificate was not accepted"_s;
    default:
        return u"the network failed"_s;
    }
}

}

FileDownload::FileDownload(QString address, std::unique_ptr<QNetworkCookieJar> cookies, QString userAgent,
    QPointer<QWidget> context, QPointer<QWidget> fallback)
    : m_address(std::move(address))
    , m_cookies(std::move(cookies))
    , m_userAgent(std::move(userAgent))
    , m_context(std::move(context))
    , m_fallback(std::move(fallback))
{ }

FileDownload::~FileDownload() = default;

QWidget* FileDownload::context() const
{
    if (m_session.expired())
        return nullptr;
    return m_context ? m_context.data() : m_fallback.data();
}

void FileDownload::fail(const QString& why) const
{
    if (QWidget* where = context())
        CustomScaffoldWidget::buildErrorSnackbar(where, u"Failed to download file: "_s + why);
    qCDebug(lcFileDownload).noquote() << "download failed:" << why;
}

QString FileDownload::pathForEngine(const QString& suggestedName)
{
    QString name = DownloadTarget::plainName(suggestedName);
    if (name.isEmpty())
        name = u"download"_s;
    const QString folder = documentsFolder();
    QDir().mkpath(folder);
    return DownloadTarget::freePath(folder, name);
}

QCoro::Task<> FileDownload::offerWritten(QString localPath, bool written)
{
    QFile file(localPath);
    if (!written || !file.open(QIODevice::ReadOnly)) {
        fail(written ? file.errorString() : u"the page's document could not be written"_s);
        co_return;
    }
    QByteArray bytes = file.readAll();
    file.close();
    co_await offer(std::move(bytes), std::move(localPath));
}

QCoro::Task<> FileDownload::run()
{
    const QUrl url(m_address);
    if (!url.isValid() || !platform::WebView::isWebAddress(url)) {
        fail(u"the address is not a web address"_s);
        co_return;
    }

    // Redirects are followed here, one request a hop: Qt would carry the first request's cookies on
    // to wherever a redirect points, and the jar gives each hop those of its own host.
    auto network = std::make_unique<QNetworkAccessManager>();
    network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // The manager takes ownership of the jar, hence release(). m_cookies is empty afterwards, so
    // the page's cookies serve one run() only.
    network->setCookieJar(m_cookies ? m_cookies.release() : new QNetworkCookieJar);
    QUrl target = url;
    // Declared after `network` so that it is destroyed first: the manager deletes its child
    // replies, and this pointer would then delete the reply a second time.
    std::unique_ptr<QNetworkReply> reply;
    for (int hop = 0;; ++hop) {
        QNetworkRequest request(target);
        request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
        request.setTransferTimeout(kTransferTimeoutMs);
        reply.reset(network->get(request));
        co_await qCoro(reply.get()).waitForFinished();
        if (m_session.expired())
            co_return;
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QUrl next = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        // Anything but a 3xx answer with a target leaves the loop, including a failed connection,
        // where the missing status reads as 0; the check after the loop sorts out the errors.
        if (code < 300 || code >= 400 || !next.isValid())
            break;
        const QUrl resolved = target.resolved(next);
        // hop starts at 0, so ten redirects are followed with eleven requests, and a redirect in
        // the eleventh answer (hop 10) fails.
        if (hop >= kMaxRedirects) {
            fail(u"the server redirected too often"_s);
            co_return;
        }
        // A hop may go from http to https but not back, and each target must pass the same address
        // check as the first.
        if (!platform::WebView::isWebAddress(resolved)
            || (target.scheme() == u"https"_s && resolved.scheme() != u"https"_s)) {
            fail(u"the server sent the download to an address that is not secure"_s);
            co_return;
        }
        target = resolved;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status >= 400) {
        fail(fetchFailure(reply.get()));
        co_return;
    }
    QByteArray bytes = reply->readAll();
    // The server's own name for the file, else the address's.
    QString name = DownloadTarget::plainName(DownloadTarget::serverFileName(reply->rawHeader("Content-Disposition")));
    // The fallback name comes from the address the page offered, not from the last redirect
    // target.
    if (name.isEmpty())
        name = DownloadTarget::plainFileName(m_address);
    if (name.isEmpty()) {
        fail(u"the address names no file"_s);
        co_return;
    }

    const QString folder = documentsFolder();
    QDir().mkpath(folder);
    QString localPath = DownloadTarget::freePath(folder, name);
    QString error;
    if (!writeNewFile(localPath, bytes, &error)) {
        fail(error);
        co_return;
    }
    co_await offer(std::move(bytes), std::move(localPath));
}

QCoro::Task<> FileDownload::offer(QByteArray bytes, QString localPath)
{
    if (m_session.expired())
        co_return;
    const QString folder = QFileInfo(localPath).absolutePath();
    const QString suggested = DownloadTarget::suggestedName(QDateTime::currentDateTime());
    const QString extension = DownloadTarget::extension(QFileInfo(localPath).fileName());
    platform::FileDialogOptions options;
    options.title = u"Save file"_s;
    options.directory = folder;
    // The proposed name carries the time, while the ending comes from the kept copy: "essay.docx"
    // is offered with ".docx", a name without a dot with ".pdf".
    options.suggestedName = suggested + u'.' + extension;
    options.extensions = { extension };
    options.filterName = DownloadTarget::fileType(extension);
    const std::optional<QString> chosen = co_await platform::FileDialog::saveFile(context(), options);
    if (!chosen || m_session.expired())
        co_return; // the copy in the documents folder stays
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed write
    // leaves a file already at the chosen path as it was.
    QSaveFile out(*chosen);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        fail(out.errorString());
}
