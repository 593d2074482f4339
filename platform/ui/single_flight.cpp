#include "platform/ui/single_flight.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace platform {

SingleFlight::SingleFlight(std::function<void()> ended)
    : m_state(std::make_shared<State>())
{
    m_state->ended = std::move(ended);
}

SingleFlight::~SingleFlight()
{
    m_state->destroyed = true;
    m_state->ended = nullptr;
    if (const std::shared_ptr<Run> run = std::exchange(m_state->current, nullptr)) {
        run->released = true;
        release(*run);
    }
}

bool SingleFlight::isRunning() const
{
    return m_state->current != nullptr;
}

bool SingleFlight::hasStarted() const
{
    return m_state->started;
}

bool SingleFlight::Guard::current() const
{
    return m_state && !m_state->destroyed && m_state->epoch == m_epoch;
}

SingleFlight::Guard SingleFlight::guard() const
{
    Guard guard;
    guard.m_state = m_state;
    guard.m_epoch = m_state->epoch;
    return guard;
}

QCoro::Task<> SingleFlight::join() const
{
    return joinStates({ m_state });
}

QCoro::Task<> SingleFlight::joinAll(std::initializer_list<const SingleFlight*> flights)
{
    std::vector<std::shared_ptr<State>> states;
    states.reserve(flights.size());
    for (const SingleFlight* flight : flights)
        states.push_back(flight->m_state);
    return joinStates(std::move(states));
}

QCoro::Task<> SingleFlight::joinStates(std::vector<std::shared_ptr<State>> states)
{
    // Only the shared states are read after a wait: a flight may be gone by then.
    for (;;) {
        std::shared_ptr<Run> running;
        for (const std::shared_ptr<State>& state : states) {
            if (!state->destroyed && state->current) {
                running = state->current;
                break;
            }
        }
        if (!running)
            co_return;
        RunEnd end { running };
        co_await end;
    }
}

void SingleFlight::forget()
{
    ++m_state->epoch;
    m_state->started = false;
    if (const std::shared_ptr<Run> run = std::exchange(m_state->current, nullptr)) {
        run->released = true;
        release(*run);
    }
}

void SingleFlight::finish(const std::shared_ptr<State>& state, const std::shared_ptr<Run>& run)
{
    run->ended = true;
    // A released run (forgotten, or its flight gone) gives those it released nothing of its own,
    // not even a failure that came after the release (its client dropped with its owner).
    if (run->released)
        run->failure = nullptr;
    if (!state->destroyed && state->current == run) {
        state->current.reset();
        // A copy: the callback may end the owner, and the flight with it.
        if (const std::function<void()> ended = state->ended)
            ended();
    }
    release(*run);
}

void SingleFlight::release(Run& run)
{
    std::vector<std::coroutine_handle<>> waiters = std::exchange(run.waiters, {});
    QCoreApplication* app = QCoreApplication::instance();
    if (waiters.empty() || !app) // without an application the process is ending: nothing resumes
        return;
    // Taken out now: whoever starts waiting again before the queued call runs waits for the next
    // end, and nobody is resumed twice.
    QMetaObject::invokeMethod(
        app,
        [waiters = std::move(waiters)] {
            for (std::coroutine_handle<> waiter : waiters)
                waiter.resume();
        },
        Qt::QueuedConnection);
}

}
