#pragma once

#include "core/settings/device_information.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariantMap>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <variant>

#include "core/api/api_cancel_token.h"
#include "core/api/api_events.h"
#include "core/api/api_exception.h"
#include "core/api/api_failure_kind.h"
#include "core/api/api_fields.h"
#include "core/api/api_response.h"

class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;
class QObject;
class QUrl;

struct ApiFailure {
    ApiFailureKind kind = ApiFailureKind::Unknown;
    std::optional<int> statusCode; // of a bad response
    QString detail; // for the debug console: never the address, its query or a credential
    // The request began before a logout: the student it was for is gone, so nothing speaks of it.
    bool sessionEnded = false;

    QString userText() const;
    // The report the student must see for this failure (an expired session, a lost connection);
    // none for the others.
    std::optional<ApiReport::Kind> reportKind() const;
    QString description() const;
};

// The one transport to the backend: GETs with query parameters and multipart POSTs to the scripts
// under the base address, with the build's Basic credential. Each provider owns its own client;
// all clients send through one network manager (one connection cache, one TLS session per host)
// and keep only their own state: the current cancel token, the report flag and the time-out.
//
// The client shows nothing itself: an expired session and a lost connection go to ApiEvents, once
// per client while the student is being told. An answer above a size bound (a setting) is refused
// while it comes, read no further than the bound and one read buffer; large bodies are decoded off
// the GUI thread. A client that is destroyed drops its
// requests unanswered: nothing of its owner runs after it is gone.
class ApiService final {
public:
    ApiService();
    ~ApiService();
    ApiService(const ApiService&) = delete;
    ApiService& operator=(const ApiService&) = delete;

    // The decoded JSON object of the answer, or an empty object. Raises ApiException with the
    // failure's user text on a transport failure.
    QCoro::Task<QJsonObject> fetchDataWithParams(QString path, ApiQuery query = {});
    // The decoded body whatever its kind (object, list or text), or an empty object. Raises
    // ApiException on a transport failure.
    QCoro::Task<QJsonValue> fetchDataWithParamsVarix(QString path, ApiQuery query = {});
    // A multipart POST of `fields` in their order. A transport failure answers with its record;
    // a file that cannot be read raises std::runtime_error.
    QCoro::Task<ApiResponse> postRequest(
        QString path, ApiFields fields, std::shared_ptr<ApiCancelToken> cancelToken = nullptr);
    // A GET of `path` without query parameters (the path may carry its own).
    QCoro::Task<ApiResponse> getRequest(QString path);
    // Cancels the cancel token of the latest POST, if it had one.
    void cancelRequests();

    // The device-details map; none when the device identity cannot be read.
    static QCoro::Task<std::optional<DeviceDetails>> getDeviceDetails();
    // The same, over stored details whose reading (DeviceInformation::readStoredDetails) was
    // started ahead.
    static QCoro::Task<std::optional<DeviceDetails>> getDeviceDetails(QCoro::Task<StoredDeviceDetails> storedRead);

    const QString& baseUrl() const { return m_baseUrl; }

    // The manager every client sends through; made on first use, it lives as long as the
    // application object.
    static QNetworkAccessManager& networkManager();

private:
    using Outcome = std::variant<ApiResponse, ApiFailure>;

    // One request from its address to its decoded answer, step by step: the address rule, the
    // sending, the watch of the reply (size bound, cancel), the wait, the failures of the transfer
    // and of the status, the decoding.
    QCoro::Task<Outcome> send(QByteArray method, QString path, ApiQuery query, std::unique_ptr<QHttpMultiPart> form,
        std::shared_ptr<ApiCancelToken> cancelToken);
    // Sends the request to `url` (a multipart POST of `form`, else a GET); the reply belongs to
    // this client's scope.
    QNetworkReply* start(const QUrl& url, std::unique_ptr<QHttpMultiPart> form);
    // The answer's body decoded into `response` (off the GUI thread when it is large).
    QCoro::Task<Outcome> decode(ApiResponse response, QByteArray data, bool json);
    ApiResponse handleError(const ApiFailure& failure, const ApiRequestOptions& options);
    // Reports the failure where one is due; true when the student is being told of it.
    bool report(const ApiFailure& failure);

    QString m_baseUrl;
    QByteArray m_authorization;
    int m_timeoutMs;
    qint64 m_maxReplyBytes;
    // Parent of this client's replies and waits under way; they go with the client.
    std::unique_ptr<QObject> m_scope;
    std::shared_ptr<ApiCancelToken> m_cancelToken;
    // True while a report of this client is on screen. Shared with the report, which clears it
    // when it closes, even after this client is gone.
    std::shared_ptr<bool> m_reportShown = std::make_shared<bool>(false);
};
