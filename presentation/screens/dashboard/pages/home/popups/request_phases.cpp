/*
 * Runs three single-shot deadlines against one reply, each of which aborts it on expiry. Socket
 * and request signals start and stop them; the headers or the end of the reply stop whatever still
 * runs and emit the settled signal once.
 */
#include "presentation/screens/dashboard/pages/home/popups/request_phases.h"

#include <QNetworkReply>
#include <QTimer>

#include <algorithm>

#include "presentation/screens/dashboard/pages/home/popups/video_inspection_client.h"

using namespace Qt::StringLiterals;

RequestPhases::RequestPhases(
    QNetworkReply* reply, const Times& times, std::shared_ptr<QDeadlineTimer> responseBy, bool first)
    : QObject(reply)
    , m_responseBy(std::move(responseBy))
{
    QTimer* connecting = VideoInspectionClient::deadline(reply, times.connectMs, u"no connection"_s);
    QTimer* opening = VideoInspectionClient::deadline(reply, times.openMs, u"request not sent"_s);
    m_response = VideoInspectionClient::deadline(reply, times.responseMs, u"no response"_s);
    m_timers = { connecting, opening, m_response };
    connect(reply, &QNetworkReply::socketStartedConnecting, connecting, qOverload<>(&QTimer::start));
    connect(reply, &QNetworkReply::requestSent, this, [this, connecting, opening, times] {
        connecting->stop();
        opening->stop();
        // Only the chain's first request sets the shared deadline; later hops find it set and keep
        // counting down.
        if (m_responseBy->isForever())
            *m_responseBy = QDeadlineTimer(times.responseMs);
        if (!m_settled && !m_response->isActive())
            startResponseTimer();
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, &RequestPhases::settle);
    connect(reply, &QNetworkReply::finished, this, &RequestPhases::settle);
    if (first)
        opening->start();
    else if (!m_responseBy->isForever())
        startResponseTimer();
}

void RequestPhases::startResponseTimer()
{
    // With 10000 ms allowed and 4000 used by earlier hops, this hop gets 6000; an expired deadline
    // gives 0 and fires at once.
    m_response->start(int(std::max<qint64>(0, m_responseBy->remainingTime())));
}

void RequestPhases::settle()
{
    if (m_settled)
        return;
    // Headers and finish both arrive here, so the flag lets only the first through.
    m_settled = true;
    for (QTimer* timer : m_timers)
        timer->stop();
    Q_EMIT settled();
}
