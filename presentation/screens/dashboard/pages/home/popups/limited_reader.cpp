/*
 * Collects a reply's body from its signals and ends exactly once, through finish(). A reply that
 * already holds data or has finished is handled in the constructor, where `done` fires before
 * anyone can connect to it, so callers have to check isDone() first.
 */
#include "presentation/screens/dashboard/pages/home/popups/limited_reader.h"

#include <QNetworkReply>

#include "presentation/screens/dashboard/pages/home/popups/video_inspection_client.h"

using namespace Qt::StringLiterals;

LimitedReader::LimitedReader(QNetworkReply* reply, qint64 limit)
    : m_reply(reply)
    , m_limit(limit)
{
    connect(reply, &QNetworkReply::readyRead, this, &LimitedReader::take);
    connect(reply, &QNetworkReply::finished, this, &LimitedReader::onFinished);
    connect(reply, &QObject::destroyed, this, [this] {
        if (!m_done)
            m_error = u"the request was closed"_s;
        finish();
    });
    take(); // what came in before we looked
    if (!m_done && reply->isFinished())
        onFinished();
}

void LimitedReader::take()
{
    while (!m_done && m_reply && m_reply->bytesAvailable() > 0) {
        const QByteArray chunk = m_reply->read(kChunkBytes);
        if (chunk.isEmpty())
            break;
        m_body += chunk;
        // The body can pass the limit by less than one piece: with a limit of 100 KiB, two pieces
        // of 64 KiB give 128 KiB.
        if (m_body.size() >= m_limit) {
            // Enough: the rest of the body is not fetched.
            disconnect(m_reply, nullptr, this, nullptr);
            // abort() makes the reply emit finished; with the connections cut beforehand, reaching
            // the limit is not recorded as an error.
            m_reply->abort();
            finish();
        }
    }
}

void LimitedReader::onFinished()
{
    take();
    if (m_done)
        return;
    m_error = VideoInspectionClient::failureOf(m_reply);
    finish();
}

void LimitedReader::finish()
{
    if (m_done)
        return;
    m_done = true;
    Q_EMIT done();
}
