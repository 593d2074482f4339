#pragma once

#include "platform/ui/change_notifier.h"

// Holds nothing. The API client creates one and tells it when a 200 answer carries the status 401;
// no one listens, so nothing visible happens.
class AuthProvider final : public platform::ChangeNotifier {
    Q_OBJECT
public:
    using platform::ChangeNotifier::ChangeNotifier;
};
