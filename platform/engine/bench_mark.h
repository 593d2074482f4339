#pragma once

namespace platform {

// With VELMORA_BENCH=1 in the environment, writes "VELMORA_BENCH <event> <ms> <cpu ms>" to stderr:
// the time in milliseconds of the monotonic clock and the processor time used so far, for the
// benchmarks in bench/. Off (one cached test) by default.
void benchMark(const char* event);
// Whether the markers are on.
bool benchEnabled();

}
