/*
 * Sends a request to end the program to the event loop or, while a test double exists, to that
 * double, which enters itself in a shared pointer when built and clears it when destroyed.
 */
#include "platform/engine/process_exit.h"

#include <QCoreApplication>

namespace platform {

namespace {

ProcessExitTestDouble* g_double = nullptr;

}

void ProcessExit::exit(int code)
{
    if (g_double) {
        g_double->record(code);
        return;
    }
    QCoreApplication::exit(code);
}

ProcessExitTestDouble::ProcessExitTestDouble()
{
    Q_ASSERT(!g_double);
    g_double = this;
}

ProcessExitTestDouble::~ProcessExitTestDouble()
{
    g_double = nullptr;
}

ProcessExitTestDouble* ProcessExitTestDouble::current()
{
    return g_double;
}

}
