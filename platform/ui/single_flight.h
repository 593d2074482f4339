#pragma once

#include <QtGlobal>

#include <QCoroTask>

#include <any>
#include <coroutine>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

// A load that a second caller joins: one run of an asynchronous operation at a time. A call while a
// run is under way waits for that run and gets its result instead of doing the same work again.
//
//   QCoro::Task<> NoticeProvider::getNotices() { return m_load.run(this, &NoticeProvider::loadNotices); }
//
// Two other modes serve operations that must not be joined: LatestWins, where each call runs and
// only the latest counts (a refresh pressed while a slow request hangs is not held behind it, and
// the earlier answer, coming late, changes nothing), and EachRuns, where each call runs and keeps
// its own result. In every mode isRunning() is the owner's loading state.
//
// Everyone waiting for a run, the caller that started it included, resumes from the event loop once
// it has ended, never inside the code that ended it. A flight that goes away (with its owner) or
// forgets its run releases those waiting the same way: they get a default result and must not
// touch the owner. The operation itself asks a Guard after each of its waits whether it may still
// touch its owner; the operation's frame belongs to whatever it waits for, not to its callers.
class SingleFlight final {
    struct Run;
    struct State;

public:
    enum class Mode {
        // A call while a run is under way waits for that run and gets its result.
        Join,
        // Every call starts its own run at once; a later one makes the runs before it stale (their
        // guards stop being current, their results are dropped), and their callers end when the
        // latest ends. Running until the latest has ended.
        LatestWins,
        // Every call starts its own run and gets its own result. Running while any run is.
        EachRuns,
    };

    // `ended` runs when a run ends that was not forgotten or made stale, before those waiting
    // resume (never after the flight is gone): where the owner tells its listeners that its
    // loading state changed.
    explicit SingleFlight(std::function<void()> ended = {}, Mode mode = Mode::Join);
    explicit SingleFlight(Mode mode, std::function<void()> ended = {});
    ~SingleFlight();
    SingleFlight(const SingleFlight&) = delete;
    SingleFlight& operator=(const SingleFlight&) = delete;

    bool isRunning() const;

    // Whether an operation may still touch its owner after a wait: no once the flight (and so the
    // owner holding it) is gone, forget() was called since the guard was taken, or (LatestWins) a
    // later run started.
    class Guard {
    public:
        bool current() const;

    private:
        friend class SingleFlight;
        std::shared_ptr<const State> m_state;
        quint64 m_epoch = 0;
    };
    Guard guard() const;

    // Starts `operation` on `owner` (with `args`) unless (Join) a run is under way, whose result it
    // then waits for. A failure of the run reaches only the caller that started it.
    template <typename Owner, typename Result, typename... Params, typename... Args>
    QCoro::Task<Result> run(Owner* owner, QCoro::Task<Result> (Owner::*operation)(Params...), Args... args)
    {
        return start([owner, operation, args...]() { return (owner->*operation)(args...); });
    }
    template <typename Result> QCoro::Task<Result> run(QCoro::Task<Result> (*operation)()) { return start(operation); }

    // A load done once: starts `operation` unless a run was started since the flight was made or last
    // forgotten, then waits for the run under way (ending at once when the load is done). Where a
    // page asks for data that a refresh (run()) reloads.
    template <typename Owner> QCoro::Task<> runOnce(Owner* owner, QCoro::Task<> (Owner::*operation)())
    {
        if (!hasStarted())
            run(owner, operation);
        return join();
    }
    // Whether a run was started since the flight was made or last forgotten.
    bool hasStarted() const;

    // Waits until no run is under way; ends at once when there is none.
    QCoro::Task<> join() const;
    // Waits until none of `flights` has a run under way (at once when none has).
    static QCoro::Task<> joinAll(std::initializer_list<const SingleFlight*> flights);

    // Forgets the runs under way: their results belong to a state that was reset. The next call (of
    // run() or runOnce()) starts a new run; those waiting for the forgotten ones are released
    // without their results, and guards taken before stop being current.
    void forget();

private:
    template <typename T> struct TaskResult;
    template <typename R> struct TaskResult<QCoro::Task<R>> {
        using type = R;
    };

    struct Run {
        bool ended = false;
        bool released = false;
        // A later run made this one stale (LatestWins): its result and its failure are dropped.
        bool stale = false;
        std::any result;
        std::exception_ptr failure;
        std::vector<std::coroutine_handle<>> waiters;
    };
    struct State {
        // Under way, oldest first; one at most but in EachRuns mode.
        std::vector<std::shared_ptr<Run>> runs;
        Mode mode = Mode::Join;
        quint64 epoch = 0;
        bool started = false;
        bool destroyed = false;
        std::function<void()> ended;
    };
    // Awaits the end (or the release) of one run.
    struct RunEnd {
        std::shared_ptr<Run> run;
        bool await_ready() const noexcept { return run->ended || run->released; }
        void await_suspend(std::coroutine_handle<> handle) { run->waiters.push_back(handle); }
        void await_resume() const noexcept { }
    };

    template <typename Start> auto start(Start operation)
    {
        using Result = typename TaskResult<std::invoke_result_t<Start&>>::type;
        if (m_state->mode == Mode::Join && !m_state->runs.empty())
            return waitFor<Result>(m_state->runs.front(), false);
        std::shared_ptr<Run> run = std::make_shared<Run>();
        if (m_state->mode == Mode::LatestWins)
            supersede(*run);
        m_state->runs.push_back(run);
        m_state->started = true;
        // Runs the operation up to its first wait; it goes on without this caller's frame.
        drive<Result>(m_state, run, operation());
        return waitFor<Result>(run, true);
    }
    // LatestWins: the runs under way become stale, and those waiting for them wait for `latest`.
    void supersede(Run& latest);

    template <typename Result>
    static QCoro::Task<> drive(std::shared_ptr<State> state, std::shared_ptr<Run> run, QCoro::Task<Result> task)
    {
        try {
            if constexpr (std::is_void_v<Result>) {
                co_await task;
            } else {
                Result value = co_await task;
                run->result = std::move(value);
            }
        } catch (...) {
            run->failure = std::current_exception();
        }
        finish(state, run);
    }

    template <typename Result> static QCoro::Task<Result> waitFor(std::shared_ptr<Run> run, bool starter)
    {
        RunEnd end { run };
        co_await end;
        if (starter && run->failure)
            std::rethrow_exception(run->failure);
        if constexpr (!std::is_void_v<Result>) {
            if (run->result.has_value())
                co_return std::any_cast<Result>(run->result);
            co_return Result {};
        }
    }

    static QCoro::Task<> joinStates(std::vector<std::shared_ptr<State>> states);
    // Marks `run` ended, ends it as a run under way of `state` and releases those waiting.
    static void finish(const std::shared_ptr<State>& state, const std::shared_ptr<Run>& run);
    // Resumes, from the event loop, everyone waiting for `run` now.
    static void release(Run& run);

    std::shared_ptr<State> m_state;
};

}
