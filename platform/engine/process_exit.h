#pragma once

#include <QList>

#include <functional>

namespace platform {

// Ends the program with an exit code: the event loop stops and the program returns `code`, so
// what is being written still reaches the disk. Tests install a ProcessExitTestDouble, which
// records the code instead.
class ProcessExit {
public:
    ProcessExit() = delete;

    static void exit(int code);
};

// Stands in for the end of the program while it exists (one at a time).
class ProcessExitTestDouble {
public:
    ProcessExitTestDouble();
    ~ProcessExitTestDouble();
    ProcessExitTestDouble(const ProcessExitTestDouble&) = delete;
    ProcessExitTestDouble& operator=(const ProcessExitTestDouble&) = delete;

    // The codes the program was asked to end with, in order.
    const QList<int>& codes() const { return m_codes; }

    // Runs at the moment the program would end, with its code (to look at what was written by then).
    void setOnExit(std::function<void(int)> onExit) { m_onExit = std::move(onExit); }

    static ProcessExitTestDouble* current();
    void record(int code)
    {
        m_codes.append(code);
        if (m_onExit)
            m_onExit(code);
    }

private:
    QList<int> m_codes;
    std::function<void(int)> m_onExit;
};

}
