#pragma once

#include "core/data/session_generation.h"

// Taken before a request: the reply is dropped when the guard has expired, because a logout came
// while it was on its way.
class SessionGuard {
public:
    SessionGuard()
        : m_generation(SessionGeneration::current())
    { }
    bool expired() const { return m_generation != SessionGeneration::current(); }

private:
    quint64 m_generation;
};
