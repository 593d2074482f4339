#include "platform/ui/route.h"

#include <coroutine>
#include <utility>
#include <vector>

#include "platform/ui/navigator.h"

namespace platform {

struct Route::Outcome {
    bool done = false;
    QVariant result;
    std::vector<std::coroutine_handle<>> waiters;

    // Each waiting frame once. A resumed frame may await another route or end this one's caller,
    // so the list is taken before the first of them runs.
    void resumeWaiters()
    {
        const std::vector<std::coroutine_handle<>> ready = std::exchange(waiters, {});
        for (const std::coroutine_handle<> waiter : ready)
            waiter.resume();
    }

    struct Wait {
        Outcome* outcome;
        bool await_ready() const noexcept { return outcome->done; }
        void await_suspend(std::coroutine_handle<> waiter) { outcome->waiters.push_back(waiter); }
        void await_resume() const noexcept { }
    };
};

Route::Route(Builder builder, Kind kind, RouteSettings settings)
    : m_builder(std::move(builder))
    , m_kind(kind)
    , m_settings(std::move(settings))
    , m_outcome(std::make_shared<Outcome>())
{ }

Route::~Route()
{
    if (!m_completed) {
        m_completed = true;
        m_outcome->done = true;
        Q_EMIT completed(m_result);
    }
    delete m_widget.data();
    // Whoever still waits resumes now: the delivery queued by complete() goes with this object.
    // The route's widget is gone by then, as the route is.
    const std::shared_ptr<Outcome> outcome = m_outcome;
    outcome->resumeWaiters();
}

Navigator* Route::navigator() const
{
    return m_navigator;
}

bool Route::isActive() const
{
    return m_navigator != nullptr && !m_completed;
}

QWidget* Route::build()
{
    if (!m_widget && m_builder)
        m_widget = m_builder();
    return m_widget;
}

QCoro::Task<bool> Route::willPop()
{
    if (!m_willPop)
        co_return true;
    co_return co_await m_willPop();
}

void Route::complete(const QVariant& result)
{
    if (m_completed)
        return;
    m_completed = true;
    m_result = result;
    m_outcome->done = true;
    m_outcome->result = result;
    Q_EMIT completed(result);
    // Not from inside the navigator's change: the waiting code may push or pop in turn.
    const std::shared_ptr<Outcome> outcome = m_outcome;
    QMetaObject::invokeMethod(
        this, [outcome] { outcome->resumeWaiters(); }, Qt::QueuedConnection);
}

QCoro::Task<QVariant> Route::popped()
{
    // The frame keeps the outcome: this route may be destroyed before the frame resumes.
    const std::shared_ptr<Outcome> outcome = m_outcome;
    Outcome::Wait wait { outcome.get() };
    co_await wait;
    // A copy: QCoro moves what co_return is given.
    co_return QVariant(outcome->result);
}

}
