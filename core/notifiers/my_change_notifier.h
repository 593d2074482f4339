#pragma once

#include "platform/ui/change_notifier.h"

// The base of the providers that logout returns to their signed-out state.
class MyChangeNotifier : public platform::ChangeNotifier {
    Q_OBJECT
public:
    using platform::ChangeNotifier::ChangeNotifier;
    // Clears the provider's data, flags and selections; starts no request and no timer.
    virtual void reset() = 0;
};
