/*
 * Sends a JSON comparison or fetches a photo, and gives back either an HTTP status with its body
 * or a text saying why none came. Both request methods check the address first, set their own
 * redirect rule and time-out, then pass the running reply to finish(), which waits for it and
 * reads it. The shared state is m_scope: replies under way are its children and their waits are
 * tied to it, so destroying the client ends them through it. Callers then get RequestDropped
 * rather than a reply.
 */
#include "core/api/face_service_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include "core/api/api_service.h"
#include "core/api/owned_wait.h"
#include "core/api/secure_address.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcFaceService, "velmora.face.service")

namespace {

constexpr int kMaxRedirects = 10;
// Set on a reply whose download was stopped at a redirect it must not follow.
constexpr const char* kRefusedRedirect = "velmoraRefusedRedirect";

FaceServiceReply refused(const QUrl& url)
{
    qCDebug(lcFaceService).noquote() << u"request refused: not an https address, host"_s << url.host();
    return FaceServiceReply { std::nullopt, {}, {}, FaceServiceClient::refusedAddressText };
}

}

// toInt takes the whole text or fails, so with a fallback of 30000 the text "1500" gives 1500,
// while "0", "-5", "15s" and a number too large for int give 30000.
int faceTimeoutSetting(const QString& value, int fallback)
{
    bool ok = false;
    const int ms = value.toInt(&ok);
    return ok && ms > 0 ? ms : fallback;
}

FaceServiceClient::FaceServiceClient()
    : m_scope(std::make_unique<QObject>())
{ }

FaceServiceClient::~FaceServiceClient()
{
    // The waits go with the scope first (each ends with RequestDropped), so that the abort below
    // resumes nothing.
    const QList<QNetworkReply*> replies = m_scope->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly);
    // A QObject deletes its children with itself, so the replies are detached before the scope
    // goes; the second loop still has to abort them.
    for (QNetworkReply* reply : replies)
        reply->setParent(nullptr);
    m_scope.reset();
    for (QNetworkReply* reply : replies) {
        reply->abort();
        reply->deleteLater();
    }
}

// Each text is wrapped in a list of one: "a" and "b" give
// {"gallery":["a"],"probe":["b"],"search_mode":"ACCURATE"}.
QByteArray FaceServiceClient::compareBody(const QString& gallery, const QString& probe)
{
    const QJsonObject body {
        { u"gallery"_s, QJsonArray { gallery } },
        { u"probe"_s, QJsonArray { probe } },
        { u"search_mode"_s, u"ACCURATE"_s },
    };
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

namespace {

// Waits for `raw` (owned by `scope`) and reads what it gave.
QCoro::Task<FaceServiceReply> finish(QObject* scope, QNetworkReply* raw)
{
    // As a direct child of the scope the reply is found by the destructor, which looks no deeper.
    raw->setParent(scope);
    const QPointer<QNetworkReply> reply(raw);
    // When the client goes first, the wait ends with RequestDropped: the frames waiting are freed
    // and nothing of their owner runs on.
    if (!raw->isFinished())
        co_await OwnedWait(scope, raw, &QNetworkReply::finished);
    if (!reply)
        co_return FaceServiceReply { std::nullopt, {}, {}, u"The request was cancelled."_s };
    // Deletion waits for the event loop, so the reply can still be read in the lines below.
    reply->deleteLater();
    const QNetworkReply::NetworkError error = reply->error();
    // Tested before the error code: the abort at a refused redirect also ends as
    // OperationCanceledError and would otherwise be told as a time-out.
    if (reply->property(kRefusedRedirect).toBool())
        co_return FaceServiceReply { std::nullopt, {}, {}, FaceServiceClient::refusedRedirectText };
    // Qt ends a transfer that ran out of time by aborting it, hence the cancel code beside
    // TimeoutError.
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
        co_return FaceServiceReply { std::nullopt, {}, {}, FaceServiceClient::timeoutText };
    // The status decides, not the error: a 404 sets a network error too, yet it has a status and
    // goes on as an answer.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        qCDebug(lcFaceService).noquote() << u"no answer: network error"_s << int(error);
        co_return FaceServiceReply { std::nullopt, {}, {}, reply->errorString() };
    }
    FaceServiceReply answer;
    answer.status = status.toInt();
    answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    answer.body = reply->readAll();
    co_return answer;
}

}

QCoro::Task<FaceServiceReply> FaceServiceClient::compare(
    QString url, QString key, QString gallery, QString probe, int timeoutMs)
{
    const QUrl address(url);
    // Refusing here, before the request is built, means that neither the key nor the photos leave
    // for such an address.
    if (!isSecureRequestUrl(address))
        co_return refused(address);
    QNetworkRequest request(address);
    request.setRawHeader("X-API-Key", key.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    // A 307 comes back as status 307, and the key and body are not sent on to wherever it points.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = ApiService::networkManager().post(request, compareBody(gallery, probe));
    FaceServiceReply answer = co_await finish(m_scope.get(), reply);
    co_return answer;
}

QCoro::Task<FaceServiceReply> FaceServiceClient::download(QString url, int timeoutMs)
{
    const QUrl address(url);
    if (!isSecureRequestUrl(address))
        co_return refused(address);
    QNetworkRequest request(address);
    // With this policy Qt goes on to the next address only after redirectAllowed() is emitted,
    // which the handler below does for each hop it accepts.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = ApiService::networkManager().get(request);
    // Each hop is checked as the first address was; an https address never hands over to http.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& next) {
        const QUrl from = reply->url();
        const bool downgrade = from.scheme().compare(u"https"_s, Qt::CaseInsensitive) == 0
            && next.scheme().compare(u"https"_s, Qt::CaseInsensitive) != 0;
        if (isSecureRequestUrl(next) && !downgrade) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        qCDebug(lcFaceService).noquote() << u"redirect refused to host"_s << next.host();
        reply->setProperty(kRefusedRedirect, true);
        reply->abort();
    });
    FaceServiceReply answer = co_await finish(m_scope.get(), reply);
    co_return answer;
}
