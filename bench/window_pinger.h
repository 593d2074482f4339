#pragma once

#include <QList>
#include <QtGlobal>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

// Asks X11 windows whether they still answer, as a desktop's window manager does: every period it
// sends each window a _NET_WM_PING, which Qt answers from the window's GUI thread by sending the
// message back to the root window. The pinger has an X connection of its own on a thread of its
// own (it selects the root window's structure events to see the answers), so a GUI thread that is
// busy delays the answers and nothing else.
class WindowPinger {
public:
    struct Ping {
        int window; // index in the order the windows were added
        double sentMs; // CLOCK_MONOTONIC
        double roundTripMs; // until the answer came; for one that never came, until stop() or
                            // until its window was seen gone
        bool answered;
    };

    WindowPinger();
    ~WindowPinger();
    WindowPinger(const WindowPinger&) = delete;
    WindowPinger& operator=(const WindowPinger&) = delete;

    // False when no X display answers.
    bool connect();
    // The top-level window of process `pid` that takes pings (0 when none is there yet).
    quint32 findWindowOf(qint64 pid) const;
    // Before start(): the windows to ping, in the order their pings are numbered, each the
    // top-level window of process `pid`. A toolkit may make a window anew (Qt does when a window
    // first holds an OpenGL view): the pinger then follows the process's new window; the pings the
    // old one had not answered count until the pinger saw it gone (a period at most after it went).
    void addWindow(quint32 window, qint64 pid);
    void start(int periodMs = 100);
    void stop();
    QList<Ping> pings() const;

private:
    struct Connection;
    void run(int periodMs);

    struct Target {
        quint32 window;
        qint64 pid;
    };
    bool exists(quint32 window) const;

    std::unique_ptr<Connection> m_x;
    QList<Target> m_windows;
    std::thread m_thread;
    std::atomic<bool> m_running { false };
    mutable std::mutex m_mutex;
    QList<Ping> m_pings;
};
