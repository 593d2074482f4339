#include "platform/engine/bench_mark.h"

#include <QtGlobal>

#include <cstdio>
#include <ctime>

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
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::fprintf(stderr, "VELMORA_BENCH %s %.3f\n", event, double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6);
    std::fflush(stderr);
}

}
