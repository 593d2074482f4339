/*
 * Numbers requests upwards and lets only the latest one end the run. Tickets hold the shared state
 * weakly, waiters in join() strongly. Each way of ending a run clears `running` first and then
 * lets release() hand the waiters to the event loop.
 */
#include "platform/ui/latest_only.h"

#include <QTimer>

namespace platform {

struct LatestOnly::State {
    quint64 latest = 0; // the id of the latest start(), or of the last reset()
    bool running = false;
    QList<std::coroutine_handle<>> waiting;
};

LatestOnly::LatestOnly()
    : m_state(std::make_shared<State>())
{ }

LatestOnly::~LatestOnly()
{
    // A suspended join() can keep the state alive past the owner, so a ticket's weak pointer may
    // still lock; the cleared flag makes it stale.
    m_state->running = false;
    release(*m_state);
}

bool LatestOnly::Ticket::current() const
{
    const std::shared_ptr<const State> state = m_state.lock();
    return state && state->running && state->latest == m_id;
}

LatestOnly::Ticket LatestOnly::start()
{
    Ticket ticket;
    ticket.m_state = m_state;
    ticket.m_id = ++m_state->latest;
    m_state->running = true;
    return ticket;
}

bool LatestOnly::isRunning() const
{
    return m_state->running;
}

bool LatestOnly::finish(const Ticket& ticket)
{
    if (!ticket.current())
        return false;
    m_state->running = false;
    release(*m_state);
    return true;
}

void LatestOnly::reset()
{
    // Ticket 3 stays stale even after the next start(): the reset takes id 4, that start 5.
    ++m_state->latest;
    m_state->running = false;
    release(*m_state);
}

QCoro::Task<> LatestOnly::join()
{
    // A named awaiter: GCC 12 destroys a temporary one inside co_await twice, and with it the
    // state's reference.
    Waiting waiting { m_state };
    co_await waiting;
}

bool LatestOnly::Waiting::await_ready() const noexcept
{
    return !state->running;
}

void LatestOnly::Waiting::await_suspend(std::coroutine_handle<> handle)
{
    state->waiting.append(handle);
}

void LatestOnly::release(State& state)
{
    if (state.waiting.isEmpty())
        return;
    QList<std::coroutine_handle<>> ready;
    // Emptied before anyone resumes, so a waiter that calls join() again lands in a fresh list.
    ready.swap(state.waiting);
    QTimer::singleShot(0, [ready] {
        for (std::coroutine_handle<> handle : ready)
            handle.resume();
    });
}

}
