#include "platform/ui/single_flight.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>

namespace platform {

SingleFlight::SingleFlight(std::function<void()> ended, Mode mode)
    : m_state(std::make_shared<State>())
{
    m_state->ended = std::move(ended);
    m_state->mode = mode;
}

SingleFlight::SingleFlight(Mode mode, std::function<void()> ended)
    : SingleFlight(std::move(ended), mode)
{ }

SingleFlight::~SingleFlight()
{
    m_state->destroyed = true;
    m_state->ended = nullptr;
    for (const std::shared_ptr<Run>& run : std::exchange(m_state->runs, {})) {
        run->released = true;
        release(*run);
    }
}

bool SingleFlight::isRunning() const
{
    return !m_state->runs.empty();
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
            if (!state->destroyed && !state->runs.empty()) {
                running = state->runs.front();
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
    for (const std::shared_ptr<Run>& run : std::exchange(m_state->runs, {})) {
        run->released = true;
        release(*run);
    }
}

void SingleFlight::supersede(Run& latest)
{
    if (m_state->runs.empty())
        return;
    // The guards of the runs under way stop being current; the latest's are taken after this.
    ++m_state->epoch;
    for (const std::shared_ptr<Run>& earlier : std::exchange(m_state->runs, {})) {
        earlier->stale = true;
        latest.waiters.insert(latest.waiters.end(), earlier->waiters.begin(), earlier->waiters.end());
        earlier->waiters.clear();
    }
}

void SingleFlight::finish(const std::shared_ptr<State>& state, const std::shared_ptr<Run>& run)
{
    run->ended = true;
    // A released run (forgotten, or its flight gone) gives those it released nothing of its own,
    // not even a failure that came after the release (its client dropped with its owner); nor
    // does a stale one, whose callers wait for the latest.
    if (run->released || run->stale) {
        run->failure = nullptr;
        run->result.reset();
    }
    const auto under = std::find(state->runs.begin(), state->runs.end(), run);
    if (!state->destroyed && under != state->runs.end()) {
        state->runs.erase(under);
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
