#include "platform/time/clock_wait.h"

#include <coroutine>
#include <memory>

#include "platform/time/clock.h"

namespace platform {

namespace {

// Suspends until the clock's call falls due; the handle lives in the waiting frame, so it goes
// when the wait is over.
struct ClockDelay {
    Clock& clock;
    std::chrono::milliseconds delay;
    // Shared: the awaiting machinery may copy the awaiter.
    std::shared_ptr<std::unique_ptr<ScheduledCall>> call = std::make_shared<std::unique_ptr<ScheduledCall>>();

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        *call = clock.callAfter(delay, [waiting] { waiting.resume(); });
    }
    void await_resume() noexcept { }
};

}

QCoro::Task<> waitOn(Clock& clock, std::chrono::milliseconds delay)
{
    ClockDelay due { clock, delay };
    co_await due;
}

}
