#pragma once

namespace platform {

// With VELMORA_BENCH=1 in the environment, writes "VELMORA_BENCH <event> <ms> <cpu ms>" to stderr:
// the time in milliseconds of the monotonic clock and the processor time used so far, for the
// benchmarks in bench/. Off (one cached test) by default.
void benchMark(const char* event);
// Whether the markers are on.
bool benchEnabled();
// A benchmark that runs the app in its own process hears each marker as it is written: its name
// and its time on the monotonic clock, in milliseconds. nullptr stops that.
using BenchListener = void (*)(const char* event, double ms);
void setBenchListener(BenchListener listener);

}
