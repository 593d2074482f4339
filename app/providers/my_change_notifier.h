#pragma once

#include <QtGlobal>

#include "platform/ui/change_notifier.h"

// The base of the providers that logout returns to their signed-out state.
class MyChangeNotifier : public platform::ChangeNotifier {
    Q_OBJECT
public:
    using platform::ChangeNotifier::ChangeNotifier;
    // Clears the provider's data, flags and selections; starts no request and no timer.
    virtual void reset() = 0;

    // How many of this provider's loads have ended without new data (no answer, an error, an
    // answer of the wrong shape). A screen compares it before and after a refresh to tell the
    // student that the refresh failed; what was shown stays either way.
    int failedLoads() const { return m_failedLoads; }

protected:
    void countFailedLoad() { ++m_failedLoads; }

private:
    int m_failedLoads = 0;
};

// A provider that is not a MyChangeNotifier but still holds something of the signed-in student
// (a list fetched for them, a form they filled, a photo they took). Logout calls
// clearSessionData() so that nothing of theirs is left for the next student on a shared computer.
// It clears data only; settings of the app (theme, window size) stay.
class SessionDataHolder {
public:
    virtual ~SessionDataHolder();
    virtual void clearSessionData() = 0;
};

// Every logout starts a new session. A reply to a request that began in an earlier session must
// not refill a provider with the previous student's data: take a SessionGuard before the request
// and drop the reply when it has expired.
class SessionGeneration {
public:
    static quint64 current();
    static void advance();
};

class SessionGuard {
public:
    SessionGuard()
        : m_generation(SessionGeneration::current())
    { }
    bool expired() const { return m_generation != SessionGeneration::current(); }

private:
    quint64 m_generation;
};
