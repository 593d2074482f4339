#pragma once

#include <QList>
#include <QObject>

#include <QCoroTask>

#include <coroutine>
#include <exception>

namespace platform {

// One run of an asynchronous operation at a time: a call while a run is under way waits for that
// run to end instead of doing the same work again (the same request sent twice at once, say).
//
//   QCoro::Task<> NoticeProvider::getNotices() { return m_flight.run(this, &NoticeProvider::loadNotices); }
//
// Waiters are resumed directly when their run ends (no queued signal: a run that ends twice
// before a queued resumption is delivered must not resume a waiter twice). Waiters of a flight
// that is destroyed meanwhile are never resumed; keep the flight as long as its owner.
class SingleFlight final {
public:
    SingleFlight() = default;
    SingleFlight(const SingleFlight&) = delete;
    SingleFlight& operator=(const SingleFlight&) = delete;

    bool isRunning() const { return m_current != 0; }

    // Starts `operation` on `object` when no run is under way, else waits for the running one.
    // Ends when that run has ended. A failure of the run reaches only the caller that started it.
    template <typename T> QCoro::Task<> run(T* object, QCoro::Task<> (T::*operation)())
    {
        if (m_current != 0) {
            co_await RunEnd { this, m_current };
            co_return;
        }
        const quint64 id = ++m_lastId;
        m_current = id;
        std::exception_ptr failure;
        try {
            co_await (object->*operation)();
        } catch (...) {
            failure = std::current_exception();
        }
        if (m_current == id)
            m_current = 0;
        resumeWaitersOf(id);
        if (failure)
            std::rethrow_exception(failure);
    }

    // Waits for the run under way; ends at once when there is none.
    QCoro::Task<> join();

    // Forgets the run under way (its results belong to a state that was reset): the next call starts
    // a new run. Callers already waiting still wait for the old one.
    void detach() { m_current = 0; }

private:
    struct Waiter {
        quint64 run;
        std::coroutine_handle<> handle;
    };
    // Awaits the end of one run.
    struct RunEnd {
        SingleFlight* flight;
        quint64 run;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { flight->m_waiters.append(Waiter { run, handle }); }
        void await_resume() const noexcept { }
    };

    void resumeWaitersOf(quint64 run);

    quint64 m_current = 0;
    quint64 m_lastId = 0;
    QList<Waiter> m_waiters;
};

}
