#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QNetworkReply;

// Reads a reply's body in pieces up to a limit; `done` once, when the body ended, the limit was
// reached or reading failed.
class LimitedReader final : public QObject {
    Q_OBJECT
public:
    // Bodies are taken in pieces of this size, so that a page cut at the read limit is cut near it
    // however much the network had delivered meanwhile; it is also what the reply may buffer.
    static constexpr qint64 kChunkBytes = 64 * 1024;

    LimitedReader(QNetworkReply* reply, qint64 limit);

    bool isDone() const { return m_done; }
    const QByteArray& body() const { return m_body; }
    const std::optional<QString>& error() const { return m_error; }

Q_SIGNALS:
    void done();

private:
    void take();
    void onFinished();
    void finish();

    QPointer<QNetworkReply> m_reply;
    qint64 m_limit;
    QByteArray m_body;
    std::optional<QString> m_error;
    bool m_done = false;
};
