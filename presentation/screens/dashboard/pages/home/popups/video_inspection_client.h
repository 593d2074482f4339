#pragma once

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <optional>

#include "presentation/screens/dashboard/pages/home/popups/request_phases.h"

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// The network side of one video-link inspection: a GET that follows redirects by hand up to the
// headers of the last answer, each phase of each request under a deadline, and a body read up to
// a limit. Failures raise std::runtime_error with a text that names only the kind of failure
// (never the address). A client made without a network manager has one of its own, closed with
// every connection it holds open when the client goes, however the inspection ends.
class VideoInspectionClient {
public:
    // Ends a request, closing its connection. The reply goes from the event loop: a coroutine may
    // be resumed inside one of its signals.
    struct CloseReply {
        void operator()(QNetworkReply* reply) const;
    };
    using ReplyPtr = std::unique_ptr<QNetworkReply, CloseReply>;

    struct Opened {
        ReplyPtr reply; // its headers are in
        QUrl finalUrl; // where the last answer came from
    };

    VideoInspectionClient();
    // Sends through `network`, which stays the caller's.
    explicit VideoInspectionClient(QNetworkAccessManager* network);
    ~VideoInspectionClient();
    VideoInspectionClient(const VideoInspectionClient&) = delete;
    VideoInspectionClient& operator=(const VideoInspectionClient&) = delete;

    QNetworkAccessManager* network() const { return m_network; }

    // A GET of `url` with the inspection's user agent (and the portal app's address as referer
    // when `withReferer`, on the first request only), following up to `maxRedirects` redirects,
    // each Location resolved against the answer that sent it, to http or https addresses only.
    QCoro::Task<Opened> open(QUrl url, RequestPhases::Times times, int maxRedirects, bool withReferer);

    // The body as text, read until it ends or `limit` bytes are in (the chunk that crosses the
    // limit stays whole; the rest is not read). Raises when reading fails.
    static QCoro::Task<QString> readLimited(QNetworkReply* response, qint64 limit);

    // A deadline of `reply`, not yet started: when it runs out, the reply is aborted and fails
    // with `what` and the time.
    static QTimer* deadline(QNetworkReply* reply, int ms, const QString& what);
    // What went wrong with a reply, or nothing. An answer with an error status is no failure:
    // the answer came, and its body is read like any other.
    static std::optional<QString> failureOf(const QNetworkReply* reply);

private:
    struct CloseNetwork {
        void operator()(QNetworkAccessManager* network) const;
    };

    std::unique_ptr<QNetworkAccessManager, CloseNetwork> m_own;
    QNetworkAccessManager* m_network;
};
