#include "core/api/api_service.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <QUrl>

#include <iterator>
#include <stdexcept>

#include "build_settings.h"
#include "core/api/multipart_form.h"
#include "core/api/off_thread.h"
#include "core/api/owned_wait.h"
#include "core/api/reply_watch.h"
#include "core/api/secure_address.h"
#include "core/data/session_guard.h"
#include "core/models/json_reader.h"
#include "platform/engine/freed_memory.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcApi, "velmora.api")

namespace {

constexpr int kDefaultTimeoutMs = 60000;
constexpr qint64 kDefaultMaxReplyBytes = 8 * 1024 * 1024;

// The manager every client sends through.
QNetworkAccessManager* g_manager = nullptr;

// Replies the process keeps until it ends, on a list that lasts as long.
void keepToTheEnd(const QList<QNetworkReply*>& replies)
{
    static auto* const kept = new QList<QNetworkReply*>;
    kept->append(replies);
}

int timeoutSetting()
{
    bool ok = false;
    const int ms = BuildSettings::API_TIMEOUT_MS().toInt(&ok);
    return ok && ms > 0 ? ms : kDefaultTimeoutMs;
}

qint64 maxReplySetting()
{
    bool ok = false;
    const qint64 bytes = BuildSettings::API_MAX_REPLY_BYTES().toLongLong(&ok);
    return ok && bytes > 0 ? bytes : kDefaultMaxReplyBytes;
}

// Paths are logged without their query string: it carries the student's token.
QString withoutQuery(const QString& path)
{
    const qsizetype q = path.indexOf(u'?');
    return q < 0 ? path : path.left(q);
}

// The base address, a "/" and the path joined as they are (a path starting with "/" gives a double
// slash, which the backend accepts), then the query parameters percent-encoded in their order.
QUrl requestUrl(const QString& base, const QString& path, const ApiQuery& query)
{
    QString text = base + u'/' + path;
    if (!query.isEmpty()) {
        QByteArray encoded;
        for (const auto& [name, value] : query) {
            if (!encoded.isEmpty())
                encoded += '&';
            encoded += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
        }
        text += (path.contains(u'?') ? u'&' : u'?') + QString::fromLatin1(encoded);
    }
    return QUrl(text);
}

bool declaresJson(const QByteArray& contentType)
{
    const QByteArray mime = contentType.split(';').first().trimmed().toLower();
    return mime == "application/json" || mime == "text/json" || mime.endsWith("+json");
}

bool hasExpiredSessionStatus(const QJsonValue& body)
{
    const QJsonValue status = body.toObject().value(u"status"_s);
    return status.isDouble() && status.toDouble() == 401;
}

// Each kind of failure: its name for the debug console and its user text.
struct KindText {
    ApiFailureKind kind;
    QStringView name;
    QStringView userText;
};
constexpr KindText kKindTexts[] = {
    { ApiFailureKind::ConnectionTimeout, u"connection time-out",
        u"Connection Timeout. Please check your internet connection and try again." },
    { ApiFailureKind::SendTimeout, u"send time-out",
        u"Request Timeout. The server is taking too long to respond. Please try again later." },
    { ApiFailureKind::ReceiveTimeout, u"receive time-out",
        u"Response Timeout. The server is taking too long to respond. Please try again later." },
    { ApiFailureKind::BadCertificate, u"bad certificate",
        u"Internal server error. Please contact support if the problem persists." },
    { ApiFailureKind::BadResponse, u"bad response",
        u"Internal server error. Please contact support if the problem persists." },
    { ApiFailureKind::Cancelled, u"cancelled", u"Request Cancelled. Please try again." },
    { ApiFailureKind::ConnectionError, u"connection error", u"Please check your network settings and try again." },
    { ApiFailureKind::Unknown, u"unknown", u"An unexpected error occurred. Please try again." },
};

const KindText& kindText(ApiFailureKind kind)
{
    for (const KindText& k : kKindTexts)
        if (k.kind == kind)
            return k;
    return kKindTexts[std::size(kKindTexts) - 1];
}

ApiFailureKind kindOfNetworkError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::SslHandshakeFailedError:
        return ApiFailureKind::BadCertificate;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return ApiFailureKind::ConnectionError;
    default:
        return ApiFailureKind::Unknown;
    }
}

// The body as the client hands it out: the JSON value of a declared JSON reply (null when blank),
// else the text. None when a JSON reply does not read.
std::optional<QJsonValue> decodeBody(const QByteArray& data, bool json)
{
    if (!json)
        return QJsonValue(QString::fromUtf8(data));
    if (isBlankText(data))
        return QJsonValue(QJsonValue::Null);
    return parseJsonText(data);
}

// Plain http would carry the credential and the student's token in the clear.
ApiFailure refusedAddress(const QUrl& url)
{
    qCDebug(lcApi).noquote() << u"Refused a request to a non-https address on host"_s << url.host();
    return ApiFailure { ApiFailureKind::Unknown, std::nullopt, u"address refused"_s };
}

// Deletes the reply from the event loop as the request's frame ends: a reply may finish inside its
// own abort(), and must not be deleted there. The client's destructor may have taken it over
// meanwhile; past the manager's end it is left to the ending process, as the destructor leaves it.
auto deletedWhenDone(QNetworkReply* raw)
{
    return qScopeGuard([reply = QPointer<QNetworkReply>(raw)] {
        if (reply && g_manager)
            reply->deleteLater();
    });
}

// How the transfer itself ended, judged first: an answer refused by the size bound, the student's
// cancel, or the transfer time-out (a send time-out while the request was still going out, a
// receive time-out while the answer was awaited). None when it ran to its end.
std::optional<ApiFailure> transferFailure(const ReplyWatch& watch, QNetworkReply::NetworkError error, qint64 limit)
{
    if (watch.tooLarge) {
        platform::releaseFreedMemorySoon(); // what came of it before the refusal
        return ApiFailure { ApiFailureKind::Unknown, std::nullopt,
            u"the answer is larger than "_s + QString::number(limit) + u" bytes"_s };
    }
    if (watch.cancelledByUser)
        return ApiFailure { ApiFailureKind::Cancelled, std::nullopt, {} };
    // Aborted with no user cancel asked for: the transfer time-out did.
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        const ApiFailureKind kind
            = watch.stoppedWhileSending() ? ApiFailureKind::SendTimeout : ApiFailureKind::ReceiveTimeout;
        return ApiFailure { kind, std::nullopt, {} };
    }
    return std::nullopt;
}

// What the finished reply's status says: no answer at all (a network error, by its kind), an
// answer outside 2xx, or a success whose body broke off. None for a whole success.
std::optional<ApiFailure> answerFailure(const QNetworkReply& reply)
{
    const QNetworkReply::NetworkError error = reply.error();
    const QVariant statusAttribute = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid())
        return ApiFailure { kindOfNetworkError(error), std::nullopt, u"network error "_s + QString::number(error) };
    const int status = statusAttribute.toInt();
    if (status < 200 || status > 299)
        return ApiFailure { ApiFailureKind::BadResponse, status, {} };
    if (error != QNetworkReply::NoError)
        return ApiFailure { ApiFailureKind::Unknown, status, u"network error "_s + QString::number(error) };
    return std::nullopt;
}

// The record of a successful answer, before its body is decoded.
ApiResponse answerHead(const QNetworkReply& reply, QByteArray method, QString path)
{
    ApiResponse response;
    response.statusCode = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.statusMessage = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    response.requestOptions = { std::move(method), std::move(path) };
    return response;
}

}
QString ApiFailure::userText() const
{
    if (kind == ApiFailureKind::BadResponse && statusCode == 401)
        return u"Your session has been expired. Login again"_s;
    return kindText(kind).userText.toString();
}

std::optional<ApiReport::Kind> ApiFailure::reportKind() const
{
    if (kind == ApiFailureKind::BadResponse && statusCode == 401)
        return ApiReport::Kind::SessionExpired;
    if (kind == ApiFailureKind::ConnectionError)
        return ApiReport::Kind::ConnectionLost;
    return std::nullopt;
}

QString ApiFailure::description() const
{
    QString text = u"Request failed: "_s + kindText(kind).name;
    if (statusCode)
        text += u" (status "_s + QString::number(*statusCode) + u')';
    if (!detail.isEmpty())
        text += u", "_s + detail;
    return text;
}

ApiService::ApiService()
    : m_baseUrl(BuildSettings::BASE_URL())
    , m_authorization("Basic " + (BuildSettings::API_USER() + u':' + BuildSettings::API_PASSWORD()).toUtf8().toBase64())
    , m_timeoutMs(timeoutSetting())
    , m_maxReplyBytes(maxReplySetting())
    , m_scope(std::make_unique<QObject>())
{ }

ApiService::~ApiService()
{
    // Requests still out are dropped unanswered. Their waits go with the scope first: each ends
    // with RequestDropped, which frees the frames waiting for it without running any code of the
    // provider that owned this client, and the abort below finds nobody waiting.
    const QList<QNetworkReply*> replies = m_scope->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly);
    for (QNetworkReply* reply : replies)
        reply->setParent(nullptr);
    m_scope.reset();
    // Past the application's end the manager has gone, and its replies cannot be aborted or
    // deleted any more: the process is ending, and they go with it (held to its end, so that what
    // is left on purpose is not left unreferenced).
    if (!g_manager) {
        keepToTheEnd(replies);
        return;
    }
    for (QNetworkReply* reply : replies) {
        reply->abort();
        reply->deleteLater();
    }
}

QNetworkAccessManager& ApiService::networkManager()
{
    if (!g_manager) {
        g_manager = new QNetworkAccessManager;
        // It goes as the application object does, while that can still see its connections off.
        qAddPostRoutine([] {
            delete g_manager;
            g_manager = nullptr;
        });
    }
    return *g_manager;
}

QCoro::Task<ApiService::Outcome> ApiService::send(QByteArray method, QString path, ApiQuery query,
    std::unique_ptr<QHttpMultiPart> form, std::shared_ptr<ApiCancelToken> cancelToken)
{
    const QUrl url = requestUrl(m_baseUrl, path, query);
    if (!isSecureRequestUrl(url))
        co_return refusedAddress(url);
    if (cancelToken && cancelToken->isCancelled())
        co_return ApiFailure { ApiFailureKind::Cancelled, std::nullopt, {} };

    QNetworkReply* raw = start(url, std::move(form));
    const auto release = deletedWhenDone(raw);
    const std::shared_ptr<ReplyWatch> watch = ReplyWatch::attach(raw, m_maxReplyBytes, cancelToken.get());

    const SessionGuard session;
    // The wait belongs to the client's scope: when the client goes first, it ends with
    // RequestDropped, which unwinds this frame and its callers' without running any of their code.
    if (!raw->isFinished())
        co_await OwnedWait(m_scope.get(), raw, &QNetworkReply::finished);
    const bool sessionEnded = session.expired();

    std::optional<ApiFailure> failure = transferFailure(*watch, raw->error(), m_maxReplyBytes);
    if (!failure)
        failure = answerFailure(*raw);
    if (failure) {
        failure->sessionEnded = sessionEnded;
        co_return *failure;
    }

    ApiResponse response = answerHead(*raw, std::move(method), std::move(path));
    QByteArray data = watch->takeBody(*raw);
    const bool json = declaresJson(raw->header(QNetworkRequest::ContentTypeHeader).toByteArray());
    Outcome outcome = co_await decode(std::move(response), std::move(data), json);
    if (ApiFailure* undecoded = std::get_if<ApiFailure>(&outcome))
        undecoded->sessionEnded = sessionEnded;
    co_return outcome;
}

QNetworkReply* ApiService::start(const QUrl& url, std::unique_ptr<QHttpMultiPart> form)
{
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", m_authorization);
    if (!form)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    request.setTransferTimeout(m_timeoutMs);

    QNetworkAccessManager& manager = networkManager();
    QNetworkReply* reply = form ? manager.post(request, form.get()) : manager.get(request);
    reply->setParent(m_scope.get());
    if (form)
        form.release()->setParent(reply);
    return reply;
}

QCoro::Task<ApiService::Outcome> ApiService::decode(ApiResponse response, QByteArray data, bool json)
{
    response.size = data.size();
    auto work = [data = std::move(data), json] { return decodeBody(data, json); };
    std::optional<QJsonValue> body = co_await offThreadIfLarge(m_scope.get(), response.size, std::move(work));
    if (response.size >= kLargeBodyBytes)
        platform::releaseFreedMemorySoon();
    if (!body)
        co_return ApiFailure { ApiFailureKind::Unknown, response.statusCode, u"the JSON body could not be read"_s };
    response.body = std::move(*body);
    co_return response;
}

bool ApiService::report(const ApiFailure& failure)
{
    const std::optional<ApiReport::Kind> kind = failure.reportKind();
    if (!kind || failure.sessionEnded)
        return false;
    // This client's report is still on screen: the student is being told already.
    if (*m_reportShown)
        return true;
    auto* report = new ApiReport(*kind, failure.userText());
    ApiEvents::instance().report(report);
    if (!report->isAccepted()) {
        delete report;
        return false;
    }
    *m_reportShown = true;
    QObject::connect(report, &ApiReport::closed, report, [shown = m_reportShown] { *shown = false; });
    return true;
}

ApiResponse ApiService::handleError(const ApiFailure& failure, const ApiRequestOptions& options)
{
    ApiResponse response;
    response.shownToUser = report(failure);
    response.statusMessage = failure.userText();
    response.failureKind = failure.kind;
    response.requestOptions = options;
    return response;
}

QCoro::Task<QJsonObject> ApiService::fetchDataWithParams(QString path, ApiQuery query)
{
    Outcome outcome = co_await send("GET", path, std::move(query), nullptr, nullptr);
    if (const ApiFailure* failure = std::get_if<ApiFailure>(&outcome)) {
        const bool told = report(*failure);
        throw ApiException(failure->userText(), std::nullopt, told);
    }
    const ApiResponse& response = std::get<ApiResponse>(outcome);
    if (response.statusCode != 200 || !response.body.isObject())
        co_return QJsonObject();
    if (hasExpiredSessionStatus(response.body)) // an expired session inside a 200 answer: nothing to read
        co_return QJsonObject();
    co_return response.body.toObject();
}

QCoro::Task<QJsonValue> ApiService::fetchDataWithParamsVarix(QString path, ApiQuery query)
{
    Outcome outcome = co_await send("GET", path, std::move(query), nullptr, nullptr);
    if (const ApiFailure* failure = std::get_if<ApiFailure>(&outcome)) {
        qCDebug(lcApi).noquote() << failure->description();
        const bool told = report(*failure);
        throw ApiException(failure->userText(), std::nullopt, told);
    }
    const ApiResponse& response = std::get<ApiResponse>(outcome);
    if (response.statusCode != 200 || response.body.isNull() || response.body.isUndefined())
        co_return QJsonObject();
    if (response.body.isObject() && hasExpiredSessionStatus(response.body))
        co_return QJsonObject();
    co_return response.body;
}

QCoro::Task<ApiResponse> ApiService::postRequest(
    QString path, ApiFields fields, std::shared_ptr<ApiCancelToken> cancelToken)
{
    m_cancelToken = cancelToken;
    std::unique_ptr<QHttpMultiPart> form = buildMultipartForm(fields);
    Outcome outcome = co_await send("POST", path, {}, std::move(form), std::move(cancelToken));
    if (const ApiFailure* failure = std::get_if<ApiFailure>(&outcome))
        co_return handleError(*failure, { "POST", path });
    qCDebug(lcApi).noquote() << u"Targeted api : "_s + m_baseUrl + u" / "_s + withoutQuery(path);
    co_return std::get<ApiResponse>(std::move(outcome));
}

QCoro::Task<ApiResponse> ApiService::getRequest(QString path)
{
    Outcome outcome = co_await send("GET", path, {}, nullptr, nullptr);
    if (const ApiFailure* failure = std::get_if<ApiFailure>(&outcome))
        co_return handleError(*failure, { "GET", path });
    co_return std::get<ApiResponse>(std::move(outcome));
}

void ApiService::cancelRequests()
{
    if (m_cancelToken)
        m_cancelToken->cancel();
}

QCoro::Task<std::optional<DeviceDetails>> ApiService::getDeviceDetails()
{
    auto details = co_await DeviceInformation::deviceDetailsMap();
    co_return details;
}

QCoro::Task<std::optional<DeviceDetails>> ApiService::getDeviceDetails(QCoro::Task<StoredDeviceDetails> storedRead)
{
    auto details = co_await DeviceInformation::deviceDetailsMap(std::move(storedRead));
    co_return details;
}
