#include "platform/engine/bench_mark.h"

#include <QtGlobal>

#include <chrono>
#include <cstdio>

namespace platform {

bool benchEnabled()
{
    static const bool enabled = qEnvironmentVariableIntValue("VELMORA_BENCH") == 1;
    return enabled;
}

void benchMark(const char* event)
{
    if (!benchEnabled())
        return;
    // The steady clock is the system's monotonic clock (CLOCK_MONOTONIC on Linux), which the
    // benchmarks read on their side.
    const std::chrono::duration<double, std::milli> now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stderr, "VELMORA_BENCH %s %.3f\n", event, now.count());
    std::fflush(stderr);
}

}
