#include "core/api/api_service.h"

#include <QFile>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <QCoroNetworkReply>

#include <iterator>
#include <stdexcept>

#include "build_settings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/route.h"
#include "app/providers/app_provider.h"
#include "core/data/session_guard.h"
#include "core/api/api_error_popup.h"
#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcApi, "velmora.api")

namespace {

constexpr int kDefaultTimeoutMs = 60000;
const auto kNoInternetTitle = u"No Internet Connection"_s;
const auto kSessionExpiredTitle = u"Session Expired"_s;

// Replies are deleted from the event loop: a reply may finish inside its own abort(), and must not
// be deleted there.
struct DeleteLater {
    void operator()(QObject* object) const
    {
        if (object)
            object->deleteLater();
    }
};

int timeoutSetting()
{
    bool ok = false;
    const int ms = BuildSettings::API_TIMEOUT_MS().toInt(&ok);
    return ok && ms > 0 ? ms : kDefaultTimeoutMs;
}

bool isLoopbackHost(const QString& host)
{
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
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

QByteArray dispositionValue(const QString& text)
{
    // Quotes and line breaks would end the header value early.
    QByteArray bytes = text.toUtf8();
    bytes.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return bytes;
}

std::unique_ptr<QHttpMultiPart> buildForm(const ApiFields& fields)
{
    auto form = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : fields) {
        QHttpPart part;
        QByteArray disposition = "form-data; name=\"" + dispositionValue(name) + '"';
        if (const ApiFile* file = value.file()) {
            disposition += "; filename=\"" + dispositionValue(file->fileName) + '"';
            part.setRawHeader("Content-Type", file->contentType);
            if (file->path.isEmpty()) {
                part.setBody(file->bytes);
            } else {
                auto* device = new QFile(file->path, form.get());
                if (!device->open(QIODevice::ReadOnly))
                    throw std::runtime_error(
                        QString(u"Cannot read the file "_s + file->fileName + u": "_s + device->errorString())
                            .toStdString());
                part.setBodyDevice(device);
            }
        } else {
            part.setBody(value.text().toUtf8());
        }
        part.setRawHeader("Content-Disposition", disposition);
        form->append(part);
    }
    return form;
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

QCoro::Task<> onPopupOk(QPointer<ApiErrorPopup> popup, QString title)
{
    popup->setBusy(true);
    if (title != kNoInternetTitle) {
        // An expired session signs out fully: every provider reset, the stored login cleared and
        // the login screen the only route, so that the back key cannot return to the old screens.
        try {
            co_await AppProvider::logout();
        } catch (const std::exception& e) {
            qCWarning(lcApi) << "sign-out after an expired session failed:" << e.what();
        }
    }
    if (!popup)
        co_return;
    platform::Navigator* nav = platform::Navigator::of(popup);
    platform::Route* route = nav ? nav->routeOf(popup) : nullptr;
    if (!route)
        co_return;
    if (nav->isCurrent(route))
        nav->pop();
    else
        nav->removeRoute(route);
}

// The popup of one client, on the root navigator. Nothing is shown before the first frame (the
// caller still gets the text), nor while this client's popup is open.
QCoro::Task<> runErrorPopup(std::shared_ptr<bool> shown, QString message, QString title)
{
    platform::Navigator* nav = platform::Navigator::root();
    if (!nav || !nav->window()->isVisible() || *shown)
        co_return;
    *shown = true;
    auto route = std::make_unique<platform::Route>(
        [message, title]() -> QWidget* {
            auto* popup = new ApiErrorPopup(title, message);
            QObject::connect(popup, &ApiErrorPopup::okClicked, popup,
                [popup, title] { onPopupOk(QPointer<ApiErrorPopup>(popup), title); });
            return popup;
        },
        platform::Route::Kind::Overlay);
    route->setBarrierDismissible(false);
    co_await nav->push(std::move(route));
    // Closed by whatever means: the next failure may show a popup again.
    *shown = false;
}

}

QString ApiFailure::userText() const
{
    if (kind == ApiFailureKind::BadResponse && statusCode == 401)
        return u"Your session has been expired. Login again"_s;
    return kindText(kind).userText.toString();
}

QString ApiFailure::popupTitle() const
{
    if (kind == ApiFailureKind::BadResponse && statusCode == 401)
        return kSessionExpiredTitle;
    if (kind == ApiFailureKind::ConnectionError)
        return kNoInternetTitle;
    return {};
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
{ }

ApiService::~ApiService() = default;

QCoro::Task<ApiService::Outcome> ApiService::send(QByteArray method, QString path, ApiQuery query,
    std::unique_ptr<QHttpMultiPart> form, std::shared_ptr<ApiCancelToken> cancelToken)
{
    const QUrl url = requestUrl(m_baseUrl, path, query);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || !(scheme == u"https" || (scheme == u"http" && isLoopbackHost(url.host())))) {
        // Plain http would carry the credential and the student's token in the clear.
        qCDebug(lcApi).noquote() << u"Refused a request to a non-https address on host"_s << url.host();
        co_return ApiFailure { ApiFailureKind::Unknown, std::nullopt, u"address refused"_s };
    }
    if (cancelToken && cancelToken->isCancelled())
        co_return ApiFailure { ApiFailureKind::Cancelled, std::nullopt, {} };

    QNetworkRequest request(url);
    request.setRawHeader("Authorization", m_authorization);
    if (!form)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    request.setTransferTimeout(m_timeoutMs);

    std::unique_ptr<QNetworkReply, DeleteLater> reply(
        form ? m_client.post(request, form.get()) : m_client.get(request));
    if (form)
        form.release()->setParent(reply.get());

    // What happened to the reply, kept apart from this frame: the reply outlives it briefly.
    struct State {
        bool requestSent = false; // the headers are out
        bool uploadIncomplete = false; // a body is still going out
        bool cancelledByUser = false;
    };
    auto state = std::make_shared<State>();
    QObject::connect(reply.get(), &QNetworkReply::requestSent, reply.get(), [state] { state->requestSent = true; });
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, reply.get(), [state](qint64 sent, qint64 total) {
        if (total > 0) // an aborted reply reports 0 of 0 at its end
            state->uploadIncomplete = sent < total;
    });
    if (cancelToken) {
        QNetworkReply* raw = reply.get();
        QObject::connect(cancelToken.get(), &ApiCancelToken::cancelled, raw, [state, raw] {
            state->cancelledByUser = true;
            raw->abort();
        });
    }

    const SessionGuard session;
    co_await reply.get();
    const bool sessionEnded = session.expired();
    auto fail = [sessionEnded](ApiFailure failure) {
        failure.sessionEnded = sessionEnded;
        return failure;
    };

    const QNetworkReply::NetworkError error = reply->error();
    if (state->cancelledByUser)
        co_return fail(ApiFailure { ApiFailureKind::Cancelled, std::nullopt, {} });
    // Aborted by the transfer time-out (no user cancel was asked for): a send time-out while the
    // request was still going out, a receive time-out while waiting for the answer.
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        const bool sending = !state->requestSent || state->uploadIncomplete;
        co_return fail(
            ApiFailure { sending ? ApiFailureKind::SendTimeout : ApiFailureKind::ReceiveTimeout, std::nullopt, {} });
    }

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid())
        co_return fail(
            ApiFailure { kindOfNetworkError(error), std::nullopt, u"network error "_s + QString::number(error) });
    const int status = statusAttribute.toInt();
    if (status < 200 || status > 299)
        co_return fail(ApiFailure { ApiFailureKind::BadResponse, status, {} });
    if (error != QNetworkReply::NoError) // the answer broke off
        co_return fail(ApiFailure { ApiFailureKind::Unknown, status, u"network error "_s + QString::number(error) });

    ApiResponse response;
    response.statusCode = status;
    response.statusMessage = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    response.requestOptions = { method, path };
    const QByteArray data = reply->readAll();
    if (!declaresJson(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray())) {
        response.body = QString::fromUtf8(data);
    } else if (data.trimmed().isEmpty()) {
        response.body = QJsonValue(QJsonValue::Null);
    } else if (const std::optional<QJsonValue> json = parseJsonText(data)) {
        response.body = *json;
    } else {
        co_return fail(ApiFailure { ApiFailureKind::Unknown, status, u"the JSON body could not be read"_s });
    }
    co_return response;
}

ApiResponse ApiService::handleError(const ApiFailure& failure, const ApiRequestOptions& options)
{
    const QString text = failure.userText();
    const QString title = failure.popupTitle();
    if (!title.isNull() && !failure.sessionEnded)
        showErrorPopup(text, title);
    ApiResponse response;
    response.statusMessage = text;
    response.requestOptions = options;
    return response;
}

void ApiService::showErrorPopup(const QString& message, const QString& title)
{
    runErrorPopup(m_popupShown, message, title);
}

QCoro::Task<QJsonObject> ApiService::fetchDataWithParams(QString path, ApiQuery query)
{
    Outcome outcome = co_await send("GET", path, std::move(query), nullptr, nullptr);
    if (const ApiFailure* failure = std::get_if<ApiFailure>(&outcome)) {
        handleError(*failure, { "GET", path });
        throw ApiException(failure->userText());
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
        handleError(*failure, { "GET", path });
        throw ApiException(failure->userText());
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
    std::unique_ptr<QHttpMultiPart> form = buildForm(fields);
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
