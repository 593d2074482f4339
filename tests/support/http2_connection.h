#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

#include <deque>
#include <functional>

class QSslSocket;

// The server side of one HTTP/2 connection (RFC 9113, header compression after RFC 7541), enough
// for the stub to answer a Qt client that multiplexes its requests over one connection: streams,
// flow control in both directions, settings, pings and stream resets. No server push, no
// priorities, no compression of the answers' headers.
class Http2Connection final : public QObject {
    Q_OBJECT
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    struct Request {
        quint32 stream = 0;
        QByteArray method;
        QByteArray scheme;
        QByteArray authority;
        QByteArray path; // as sent, with its query
        Headers headers; // the regular ones, names in lower case
        QByteArray body;
    };
    using Handler = std::function<void(Http2Connection*, const Request&)>;

    // Takes over an encrypted socket on which "h2" was negotiated; goes with it.
    Http2Connection(QSslSocket* socket, Handler handler);

    QSslSocket* socket() const { return m_socket; }
    void respond(quint32 stream, int status, const Headers& headers, const QByteArray& body);
    // Ends one stream without an answer, as a server that gives up on it does.
    void resetStream(quint32 stream);

private:
    struct Incoming {
        Request request;
        QByteArray headerBlock;
        bool headersDone = false;
    };
    struct Outgoing {
        quint32 stream = 0;
        QByteArray data;
        qsizetype sent = 0;
    };

    void readFrames();
    void handleFrame(quint8 type, quint8 flags, quint32 stream, QByteArray payload);
    void headersComplete(quint32 stream, bool endStream);
    void requestComplete(quint32 stream);
    void applySettings(const QByteArray& payload);
    void flush();
    void writeFrame(quint8 type, quint8 flags, quint32 stream, const QByteArray& payload);
    void fail();
    bool decodeHeaders(const QByteArray& block, Headers* out);
    bool tableEntry(quint64 index, QPair<QByteArray, QByteArray>* out) const;
    void insert(const QByteArray& name, const QByteArray& value);
    void evict();

    QPointer<QSslSocket> m_socket;
    Handler m_handler;
    QByteArray m_buffer;
    bool m_prefaceRead = false;
    QHash<quint32, Incoming> m_incoming;
    quint32 m_continuing = 0; // the stream whose header block goes on in CONTINUATION frames
    bool m_continuingEnds = false;

    // What the client lets us send.
    qint64 m_connectionWindow = 65535;
    qint64 m_initialStreamWindow = 65535;
    QHash<quint32, qint64> m_streamWindows;
    qint64 m_maxFrame = 16384;
    std::deque<Outgoing> m_outgoing;

    // The decoder's dynamic table, newest first.
    std::deque<QPair<QByteArray, QByteArray>> m_table;
    qint64 m_tableSize = 0;
    qint64 m_tableLimit = 4096;
};
