#pragma once

#include <QtGlobal>

// Every logout starts a new session. A reply to a request that began in an earlier session must
// not refill a provider with the previous student's data (see SessionGuard).
class SessionGeneration {
public:
    static quint64 current();
    static void advance();
};
