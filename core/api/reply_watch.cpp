/*
 * Collects an answer piece by piece while recording how far the request got and why it was
 * stopped. The handlers share one record and live on the reply, so the record lasts as long as
 * they do, even if the caller lets go of it. After the end, the caller reads the flags and then
 * takes the body.
 */
#include "core/api/reply_watch.h"

#include <QNetworkReply>

#include <utility>

#include "core/api/api_cancel_token.h"

namespace {

// What a reply holds of its answer before it is taken from it: how far the client reads past the
// size bound at most.
constexpr qint64 kReadBufferBytes = 256 * 1024;

}

std::shared_ptr<ReplyWatch> ReplyWatch::attach(QNetworkReply* reply, qint64 maxBytes, ApiCancelToken* cancelToken)
{
    auto watch = std::make_shared<ReplyWatch>();
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [watch] { watch->requestSent = true; });
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [watch](qint64 sent, qint64 total) {
        if (total > 0) // an aborted reply reports 0 of 0 at its end
            watch->uploadIncomplete = sent < total;
    });

    reply->setReadBufferSize(kReadBufferBytes);
    // The flag goes up before the abort, because aborting can emit further signals at once and the
    // handlers below must then do nothing.
    const auto refuse = [watch, reply] {
        watch->tooLarge = true;
        watch->body = QByteArray();
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [watch, reply, maxBytes, refuse] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!length.isValid() || watch->tooLarge)
            return;
        // The bound itself is allowed: with 1000, a length of 1000 is reserved and 1001 refused.
        // An answer that gives no length is caught by the count in readyRead.
        if (length.toLongLong() > maxBytes)
            refuse();
        else
            watch->body.reserve(length.toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [watch, reply, maxBytes, refuse] {
        if (watch->tooLarge)
            return;
        watch->body += reply->readAll();
        if (watch->body.size() > maxBytes)
            refuse();
    });

    if (cancelToken) {
        QObject::connect(cancelToken, &ApiCancelToken::cancelled, reply, [watch, reply] {
            watch->cancelledByUser = true;
            reply->abort();
        });
    }
    return watch;
}

QByteArray ReplyWatch::takeBody(QNetworkReply& reply)
{
    // Leaves the record's body empty, so a second call does not return the same bytes again.
    QByteArray data = std::exchange(body, {});
    data += reply.readAll();
    return data;
}
