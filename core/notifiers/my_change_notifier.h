#pragma once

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
