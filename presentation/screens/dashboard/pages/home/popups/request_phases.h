#pragma once

#include <QDeadlineTimer>
#include <QList>
#include <QObject>

#include <memory>

class QNetworkReply;
class QTimer;

// Times the phases of one request that Qt does not time by itself — each connection, the request
// going out, the headers of the answer coming back — and tells when the headers are in or the
// request is over. The response time runs from the first request of a redirect chain to the
// headers of its last answer: the hops share `responseBy`, set when the first request went out.
class RequestPhases final : public QObject {
    Q_OBJECT
public:
    struct Times {
        int connectMs;
        int openMs;
        int responseMs;
    };

    // A child of `reply`, whose deadlines abort it. `first`: the first request of its chain.
    RequestPhases(QNetworkReply* reply, const Times& times, std::shared_ptr<QDeadlineTimer> responseBy, bool first);

    bool isSettled() const { return m_settled; }

Q_SIGNALS:
    void settled();

private:
    void startResponseTimer();
    void settle();

    std::shared_ptr<QDeadlineTimer> m_responseBy;
    QTimer* m_response = nullptr;
    QList<QTimer*> m_timers;
    bool m_settled = false;
};
