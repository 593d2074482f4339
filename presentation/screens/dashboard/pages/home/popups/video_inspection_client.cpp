/*
 * Fetches a web address under phase deadlines, following redirects by hand so that each target is
 * checked before it is requested. Opening ends once the headers are in, and the caller then reads
 * the body through a size-limited reader. A deadline marks the reply with its text and aborts it,
 * which wakes the waiting coroutine; the failure check then turns that mark into the error.
 * Failures found here are thrown as runtime errors.
 */
#include "presentation/screens/dashboard/pages/home/popups/video_inspection_client.h"

#include <QDeadlineTimer>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <QCoroSignal>

#include <algorithm>
#include <stdexcept>

#include "build_settings.h"
#include "presentation/screens/dashboard/pages/home/popups/limited_reader.h"
#include "presentation/screens/dashboard/pages/home/popups/video_source_resolver.h"

using namespace Qt::StringLiterals;

namespace {

const auto kUserAgent
    = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Safari/537.36"_ba;

// Set on a reply that one of our deadlines aborted: the text of its failure.
constexpr const char* kTimedOutProperty = "velmoraTimedOut";

// Inside a coroutine the exception is stored in the task and rethrown where the caller awaits it.
[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

// Statuses the server chose (4xx, 5xx): Qt reports them as errors, but the answer still came and
// its body is read like any other.
bool isHttpStatusError(QNetworkReply::NetworkError error)
{
    // Qt maps 404 to error 203 and 500 to 401, both inside these ranges; status 400 has a protocol
    // error of its own. Proxy errors (101 to 199) and connection errors stay real failures.
    const int code = int(error);
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499)
        || error == QNetworkReply::ProtocolInvalidOperationError;
}

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Deleted from the event loop: it may be emitting `done` when the reading coroutine ends.
struct DeleteLater {
    void operator()(QObject* object) const
    {
        if (object)
            object->deleteLater();
    }
};

}

void VideoInspectionClient::CloseReply::operator()(QNetworkReply* reply) const
{
    if (!reply)
        return;
    // The deadlines are children of the reply and outlive this call until the deferred deletion,
    // so they are stopped before they can fire on a closed reply.
    for (QTimer* timer : reply->findChildren<QTimer*>())
        timer->stop();
    reply->abort();
    reply->deleteLater();
}

// Ends the client's own manager with its connections; its replies (children) go with it.
void VideoInspectionClient::CloseNetwork::operator()(QNetworkAccessManager* network) const
{
    for (QNetworkReply* reply : network->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly))
        CloseReply()(reply);
    network->clearConnectionCache();
    network->deleteLater();
}

VideoInspectionClient::VideoInspectionClient()
    : m_own(new QNetworkAccessManager)
    , m_network(m_own.get())
{ }

// The manager is borrowed: the owning pointer stays empty, so the destructor does not close it.
VideoInspectionClient::VideoInspectionClient(QNetworkAccessManager* network)
    : m_network(network)
{ }

VideoInspectionClient::~VideoInspectionClient() = default;

QCoro::Task<VideoInspectionClient::Opened> VideoInspectionClient::open(
    QUrl url, RequestPhases::Times times, int maxRedirects, bool withReferer)
{
    // Shared by all hops; it stays at forever until the first request has been sent.
    auto responseBy = std::make_shared<QDeadlineTimer>(QDeadlineTimer::Forever);
    for (int redirects = 0;; ++redirects) {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // The phases are timed by the request-written signal of the HTTP/1 path.
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        request.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
        // Redirect targets do not receive the application's address as referer.
        if (withReferer && redirects == 0)
            request.setRawHeader("Referer", BuildSettings::APP_ROOT_URL().toUtf8());
        ReplyPtr reply(m_network->get(request));
        // Qt holds back the rest of the body until the buffered part is read, so a large answer
        // does not pile up in memory.
        reply->setReadBufferSize(LimitedReader::kChunkBytes);
        auto* phases = new RequestPhases(reply.get(), times, responseBy, redirects == 0);
        // Awaiting a signal that was already emitted would never resume, hence the check first.
        if (!phases->isSettled())
            co_await qCoro(phases, &RequestPhases::settled);

        if (const std::optional<QString> failure = failureOf(reply.get()))
            fail(*failure);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray location = reply->rawHeader("Location");
        // A redirect status without a Location header counts as the final answer.
        if (!isRedirectStatus(status) || location.isEmpty()) {
            const QUrl answeredFrom = reply->url();
            // Each hop holds a reply of its own; this one leaves the loop here.
            co_return Opened { std::move(reply), answeredFrom }; // NOLINT(clang-analyzer-cplusplus.Move)
        }
        // With a limit of 5, the fifth redirect is followed and the sixth fails; with 0, the first
        // one fails.
        if (redirects + 1 > maxRedirects)
            fail(u"more than "_s + QString::number(maxRedirects) + u" redirects"_s);
        // A relative Location such as "/clip" is resolved against the address of this hop. The
        // scheme check afterwards stops a server from sending the client to a local file.
        const QUrl next = reply->url().resolved(QUrl(QString::fromUtf8(location)));
        if (!next.isValid() || !VideoSourceResolver::isWebScheme(next) || next.host().isEmpty())
            fail(u"redirect to an address that is not http or https"_s);
        url = next;
    }
}

QCoro::Task<QString> VideoInspectionClient::readLimited(QNetworkReply* response, qint64 limit)
{
    // The reply may be deleted while the coroutine waits, so it is tracked by a guarded pointer.
    const QPointer<QNetworkReply> reply(response);
    const std::unique_ptr<LimitedReader, DeleteLater> reader(new LimitedReader(response, limit));
    if (!reader->isDone())
        co_await qCoro(reader.get(), &LimitedReader::done);
    if (reader->error()) {
        // The rest of the body is of no use after a reading error, so a download still running is
        // stopped.
        if (reply && !reply->isFinished())
            reply->abort();
        fail(*reader->error());
    }
    co_return QString::fromUtf8(reader->body());
}

QTimer* VideoInspectionClient::deadline(QNetworkReply* reply, int ms, const QString& what)
{
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    // A negative time counts as 0, which fires on the next pass of the event loop.
    timer->setInterval(std::max(0, ms));
    const QString text = what + u" within "_s + QString::number(ms) + u" ms"_s;
    QObject::connect(timer, &QTimer::timeout, reply, [reply, text] {
        // The mark must be set first: aborting emits the finished signal at once, and whoever it
        // wakes may read the mark straight away.
        reply->setProperty(kTimedOutProperty, text);
        reply->abort();
    });
    return timer;
}

// The text names the kind of failure only: Qt's own error strings carry the whole address.
std::optional<QString> VideoInspectionClient::failureOf(const QNetworkReply* reply)
{
    // Checked before Qt's error, because an abort by a deadline would otherwise show up only as a
    // cancelled operation.
    const QString timedOut = reply->property(kTimedOutProperty).toString();
    if (!timedOut.isEmpty())
        return timedOut;
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::NoError)
        return std::nullopt;
    // Without a status no answer came, so the error is a real one whatever its code.
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() && isHttpStatusError(error))
        return std::nullopt;
    return u"network error "_s
        + QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error));
}
