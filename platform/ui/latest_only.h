#pragma once

#include <QList>
#include <QtGlobal>

#include <QCoroTask>

#include <coroutine>
#include <memory>

namespace platform {

// Requests of which only the latest counts: each start() sends its own request at once (a refresh
// pressed while a slow one hangs is not held behind it), and the answer of an earlier one, coming
// late, must change nothing.
//
//   const auto ticket = m_fetches.start();
//   const Reply reply = co_await ask();
//   if (!ticket.current())   // a later start() or a reset() came meanwhile
//       co_return co_await m_fetches.join();
//   ...take the reply...
//   m_fetches.finish(ticket);
//
// Those waiting with join() resume from the event loop once the latest has finished, the state
// was reset or the owner went away, never inside the code that ended it; a waiter released by the
// owner's end must not touch the owner.
class LatestOnly final {
    struct State;

public:
    LatestOnly();
    ~LatestOnly();
    LatestOnly(const LatestOnly&) = delete;
    LatestOnly& operator=(const LatestOnly&) = delete;

    class Ticket {
    public:
        // Still the latest: no later start(), no reset(), the owner still there.
        bool current() const;

    private:
        friend class LatestOnly;
        std::weak_ptr<const State> m_state;
        quint64 m_id = 0;
    };

    Ticket start();
    // The latest started and not finished or reset.
    bool isRunning() const;
    // Ends the run of `ticket` when it is the latest; false (and nothing done) otherwise.
    bool finish(const Ticket& ticket);
    // Every ticket stops being current; nothing runs any more.
    void reset();
    // Waits until nothing runs; at once when nothing does.
    QCoro::Task<> join();

private:
    struct Waiting {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> handle);
        void await_resume() const noexcept { }
    };
    static void release(State& state);

    std::shared_ptr<State> m_state;
};

}
