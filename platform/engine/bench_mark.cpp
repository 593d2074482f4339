#include "platform/engine/bench_mark.h"

#include <QtGlobal>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace platform {

bool benchEnabled()
{
    static const bool enabled = qEnvironmentVariableIntValue("VELMORA_BENCH") == 1;
    return enabled;
}

namespace {
BenchListener g_listener = nullptr;
}

void setBenchListener(BenchListener listener)
{
    g_listener = listener;
}

void benchMark(const char* event)
{
    if (!benchEnabled())
        return;
    // The steady clock is the system's monotonic clock (CLOCK_MONOTONIC on Linux), which the
    // benchmarks read on their side.
    const std::chrono::duration<double, std::milli> now = std::chrono::steady_clock::now().time_since_epoch();
    // And the processor time the process has used since it started, which a busy machine changes
    // far less than the elapsed time.
    const double cpuMs = double(std::clock()) * 1000.0 / double(CLOCKS_PER_SEC);
    std::fprintf(stderr, "VELMORA_BENCH %s %.3f %.3f\n", event, now.count(), cpuMs);
    std::fflush(stderr);
    if (g_listener)
        g_listener(event, now.count());
}

}
