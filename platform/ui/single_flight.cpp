#include "platform/ui/single_flight.h"

namespace platform {

QCoro::Task<> SingleFlight::join()
{
    if (m_current != 0)
        co_await RunEnd { this, m_current };
}

void SingleFlight::resumeWaitersOf(quint64 run)
{
    QList<std::coroutine_handle<>> ready;
    for (qsizetype i = 0; i < m_waiters.size();) {
        if (m_waiters[i].run == run) {
            ready.append(m_waiters[i].handle);
            m_waiters.removeAt(i);
        } else {
            ++i;
        }
    }
    // Taken out first: a resumed waiter may start the next run of this flight.
    for (std::coroutine_handle<> handle : ready)
        handle.resume();
}

}
