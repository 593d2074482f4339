#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

// A value that comes once and that any number of coroutines wait for: `co_await result` gives a copy
// of it, at once when it is there already. Copies of a SharedResult are handles on the same result,
// so a waiter may outlive whoever made it. Those waiting resume from the event loop, never inside the
// code that set the value; a value set while nobody waits is simply kept for later waiters. Unlike
// a signal awaited by each in turn, nobody misses the value by starting to wait a moment late.
template <typename T> class SharedResult {
    struct State {
        std::optional<T> value;
        std::vector<std::coroutine_handle<>> waiters;
        // Told the value when it comes, before any waiter resumes (waitFor's bounded copies).
        std::vector<std::function<void(const T&)>> copies;
    };

public:
    SharedResult()
        : m_state(std::make_shared<State>())
    { }
    // A result that is there already.
    static SharedResult done(T value)
    {
        SharedResult result;
        result.m_state->value = std::move(value);
        return result;
    }

    bool isDone() const { return m_state->value.has_value(); }
    // The value once it is there.
    const std::optional<T>& value() const { return m_state->value; }

    // Only the first call counts; false for the later ones.
    bool set(T value)
    {
        if (m_state->value)
            return false;
        m_state->value = std::move(value);
        for (const std::function<void(const T&)>& copy : std::exchange(m_state->copies, {}))
            copy(*m_state->value);
        std::vector<std::coroutine_handle<>> waiters = std::exchange(m_state->waiters, {});
        QCoreApplication* app = QCoreApplication::instance();
        // Without an application the process is ending: nothing resumes.
        if (!waiters.empty() && app) {
            QMetaObject::invokeMethod(
                app,
                [waiters = std::move(waiters)] {
                    for (std::coroutine_handle<> waiter : waiters)
                        waiter.resume();
                },
                Qt::QueuedConnection);
        }
        return true;
    }

    // Whether two handles are on the same result.
    bool operator==(const SharedResult& other) const { return m_state == other.m_state; }

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->value.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
        T await_resume() const { return *state->value; }
    };
    Awaiter operator co_await() const { return Awaiter { m_state }; }

    // The value, or nothing when `timeout` passes first (the result itself still comes later).
    QCoro::Task<std::optional<T>> waitFor(std::chrono::milliseconds timeout) const { return firstOf(*this, timeout); }

private:
    static QCoro::Task<std::optional<T>> firstOf(SharedResult source, std::chrono::milliseconds timeout)
    {
        if (source.isDone())
            co_return source.value();
        SharedResult<std::optional<T>> first;
        QTimer::singleShot(timeout, [first]() mutable { first.set(std::nullopt); });
        // A copy handed the value, not a coroutine waiting for it: a result that never comes and is
        // dropped keeps nothing waiting on it.
        source.m_state->copies.push_back([first](const T& value) mutable { first.set(value); });
        std::optional<T> value = co_await first;
        co_return value;
    }

    std::shared_ptr<State> m_state;
};

}
