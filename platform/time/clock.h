#pragma once

#include <QDateTime>
#include <QList>

#include <chrono>
#include <functional>
#include <memory>

namespace platform {

// A call that is to run once, later; destroying the handle first cancels it.
class ScheduledCall {
public:
    virtual ~ScheduledCall();
};

// The time of day and one-shot delays, for code whose timing tests drive by hand (a ManualClock)
// instead of waiting for the wall clock.
class Clock {
public:
    virtual ~Clock();

    virtual QDateTime now() const = 0;
    // Runs `action` once on this thread's event loop when `delay` has passed, unless the handle
    // goes first. The action may destroy its own handle.
    [[nodiscard]] virtual std::unique_ptr<ScheduledCall> callAfter(
        std::chrono::milliseconds delay, std::function<void()> action)
        = 0;

    // The computer's clock and Qt's timers.
    static Clock& system();
};

// A clock that stands still until advance() moves it; calls fall due only then. For tests.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start);
    ~ManualClock() override;

    QDateTime now() const override { return m_now; }
    std::unique_ptr<ScheduledCall> callAfter(std::chrono::milliseconds delay, std::function<void()> action) override;

    // Moves the time on by `step`, running on the way each call that falls due, in the order of
    // their due times, with the clock showing that due time while it runs.
    void advance(std::chrono::milliseconds step);

private:
    struct Pending;
    QDateTime m_now;
    quint64 m_nextOrder = 0;
    QList<std::shared_ptr<Pending>> m_pending;
};

}
