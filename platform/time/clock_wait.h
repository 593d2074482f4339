#pragma once

#include <QCoroTask>

#include <chrono>

namespace platform {

class Clock;

// Resumes after `delay` has passed on `clock` (from its event loop). The clock must outlive the wait.
QCoro::Task<> waitOn(Clock& clock, std::chrono::milliseconds delay);

}
