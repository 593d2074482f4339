#include "platform/time/clock.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

namespace platform {

namespace {

// What a call and its handle share: the handle cancels by dropping the action, so a call that
// comes due after its handle is gone finds nothing to run (and keeps nothing of its owner alive).
struct CallState {
    std::function<void()> action;

    void run()
    {
        // Moved out first: the action may destroy its own handle, which clears this state.
        std::function<void()> pending = std::move(action);
        action = nullptr;
        if (pending)
            pending();
    }
};

class SharedCall final : public ScheduledCall {
public:
    explicit SharedCall(std::shared_ptr<CallState> state)
        : m_state(std::move(state))
    { }
    ~SharedCall() override { m_state->action = nullptr; }

private:
    std::shared_ptr<CallState> m_state;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    std::unique_ptr<ScheduledCall> callAfter(std::chrono::milliseconds delay, std::function<void()> action) override
    {
        auto state = std::make_shared<CallState>(CallState { std::move(action) });
        // Qt's own single-shot timer: no timer object of ours is deleted while it fires.
        QTimer::singleShot(delay, QCoreApplication::instance(), [state] { state->run(); });
        return std::make_unique<SharedCall>(state);
    }
};

}

ScheduledCall::~ScheduledCall() = default;
Clock::~Clock() = default;

Clock& Clock::system()
{
    static SystemClock clock;
    return clock;
}

struct ManualClock::Pending {
    QDateTime due;
    quint64 order;
    std::shared_ptr<CallState> state;
};

ManualClock::ManualClock(QDateTime start)
    : m_now(std::move(start))
{ }

ManualClock::~ManualClock() = default;

std::unique_ptr<ScheduledCall> ManualClock::callAfter(std::chrono::milliseconds delay, std::function<void()> action)
{
    auto state = std::make_shared<CallState>(CallState { std::move(action) });
    m_pending.append(std::make_shared<Pending>(Pending { m_now.addMSecs(delay.count()), m_nextOrder++, state }));
    return std::make_unique<SharedCall>(state);
}

void ManualClock::advance(std::chrono::milliseconds step)
{
    const QDateTime end = m_now.addMSecs(step.count());
    for (;;) {
        m_pending.removeIf([](const std::shared_ptr<Pending>& p) { return !p->state->action; });
        const auto next = std::min_element(m_pending.begin(), m_pending.end(),
            [](const std::shared_ptr<Pending>& a, const std::shared_ptr<Pending>& b) {
                return a->due != b->due ? a->due < b->due : a->order < b->order;
            });
        if (next == m_pending.end() || (*next)->due > end)
            break;
        const std::shared_ptr<Pending> due = *next;
        m_pending.erase(next);
        m_now = std::max(m_now, due->due);
        due->state->run();
    }
    m_now = end;
}

}
