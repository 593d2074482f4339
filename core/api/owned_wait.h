#pragma once

#include <QMetaObject>
#include <QObject>

#include <coroutine>

// Thrown into the coroutine waiting for a request when the object that owns the wait goes first
// (a client destroyed with its provider mid-request). It is no std::exception on purpose: no
// failure handler catches it, so the frames of the request and of everyone awaiting it unwind and
// are freed, and no code of the gone owner runs on. Catch it only to let it go on: where a handler
// takes every exception, it must not touch an owner that may be gone.
struct RequestDropped final { };

// co_await OwnedWait(owner, sender, &Sender::signal): resumes once `sender` has emitted `signal`, or
// raises RequestDropped at once when `owner` is destroyed first (from owner's destroyed signal,
// while its children still exist). Without it the waiting frames would never resume nor be freed.
//
// The frame resumes from the event loop in the turn after the signal, never inside the emission:
// a signal may come from deep inside the sender's own code (a reply's finished comes from inside
// abort(), which may itself be called from another of the reply's signals), and the frame and its
// callers must be free to do anything next (delete the sender, send again, end) without pulling
// the sender's code out from under it. An owner destroyed in between still drops the wait.
template <typename Sender, typename Signal> class OwnedWait final {
public:
    OwnedWait(QObject* owner, const Sender* sender, Signal signal)
        : m_owner(owner)
        , m_sender(sender)
        , m_signal(signal)
    { }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        m_handle = handle;
        m_done = QObject::connect(m_sender, m_signal, m_owner, [this] {
            QObject::disconnect(m_done);
            // Posted to the owner: when it goes before the call runs, the call goes with it.
            QMetaObject::invokeMethod(
                m_owner, [this] { end(false); }, Qt::QueuedConnection);
        });
        m_gone = QObject::connect(m_owner, &QObject::destroyed, m_owner, [this] { end(true); });
    }
    void await_resume() const
    {
        if (m_dropped)
            throw RequestDropped {};
    }

private:
    void end(bool dropped)
    {
        QObject::disconnect(m_done);
        QObject::disconnect(m_gone);
        m_dropped = dropped;
        // The last thing done here: resuming may end the frame this waiter lives in.
        m_handle.resume();
    }

    QObject* m_owner;
    const Sender* m_sender;
    Signal m_signal;
    std::coroutine_handle<> m_handle;
    QMetaObject::Connection m_done;
    QMetaObject::Connection m_gone;
    bool m_dropped = false;
};
