#pragma once

#include <QByteArray>

#include <memory>

class ApiCancelToken;
class QNetworkReply;

// What happened to one reply while it ran, kept apart from the request's frame: the reply
// outlives it briefly. Attached to the reply as soon as it is made, before it can report anything.
//
// An answer above the size bound is refused while it comes, as soon as it says how long it is or
// once more than that has come: the client never reads more than the bound and one read buffer.
// The reply holds at most a read buffer that has not been taken from it (the network thread stops
// reading from the connection until it has been), so the answer is taken as it comes and counted
// here, and the refusal aborts the reply from inside its own signal: a refusal that waited for a
// later turn of the event loop would leave the network thread reading on meanwhile.
struct ReplyWatch {
    bool requestSent = false; // the headers are out
    bool uploadIncomplete = false; // a body is still going out
    bool cancelledByUser = false;
    bool tooLarge = false;
    QByteArray body; // what has come of the answer so far

    // Watches `reply` from now on: how far its request went out, the bound of `maxBytes` on its
    // answer and, when given, `cancelToken`'s cancel, which aborts it.
    static std::shared_ptr<ReplyWatch> attach(QNetworkReply* reply, qint64 maxBytes, ApiCancelToken* cancelToken);

    // Whether a transfer time-out came while the request was still going out; else it came while
    // the answer was awaited.
    bool stoppedWhileSending() const { return !requestSent || uploadIncomplete; }
    // The whole answer of the finished `reply`: what was taken while it came and what it still holds.
    QByteArray takeBody(QNetworkReply& reply);
};
