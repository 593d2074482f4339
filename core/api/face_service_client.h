#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

// What one exchange with the outside face service (or a download of a registered photo) gave: an
// HTTP status with its body, or the failure's text when no answer came.
struct FaceServiceReply {
    std::optional<int> status;
    QByteArray body;
    QByteArray contentType;
    // Why no answer came (refused address, no connection, time-out); empty with an answer.
    QString failure;

    bool answered() const { return status.has_value(); }
};

// The HTTP client of the face pages for the outside face-comparison service and the registered
// photo. It sends through the API's network manager but carries none of the API's credentials:
// only the service's own key header. Addresses must be https (plain http only to this computer);
// a download follows redirects only to addresses of that kind and never from https to http.
// Nothing it sends or receives (key, photos, bodies) is written to the log.
//
// A client that is destroyed drops its requests unanswered: nothing of its owner runs after it.
class FaceServiceClient final {
public:
    static inline const QString timeoutText = QStringLiteral("The request timed out.");
    static inline const QString refusedAddressText
        = QStringLiteral("The address is not an https address of the service.");
    static inline const QString refusedRedirectText
        = QStringLiteral("The address redirected to one that is not an https address.");

    FaceServiceClient();
    ~FaceServiceClient();
    FaceServiceClient(const FaceServiceClient&) = delete;
    FaceServiceClient& operator=(const FaceServiceClient&) = delete;

    // POSTs {gallery: [gallery], probe: [probe], search_mode: "ACCURATE"} as JSON text with the
    // headers "X-API-Key" = `key` and "Content-Type" = "application/json". Redirects are answers.
    // `timeoutMs` bounds both the sending and the wait for the answer.
    QCoro::Task<FaceServiceReply> compare(QString url, QString key, QString gallery, QString probe, int timeoutMs);
    // GETs `url` as bytes, following safe redirects.
    QCoro::Task<FaceServiceReply> download(QString url, int timeoutMs);

    // The request body of compare(), as sent.
    static QByteArray compareBody(const QString& gallery, const QString& probe);

private:
    std::unique_ptr<QObject> m_scope;
};

// A time-out setting in milliseconds; `fallback` when it is not a positive number.
int faceTimeoutSetting(const QString& value, int fallback);
