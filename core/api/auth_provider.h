#pragma once

#include "platform/ui/change_notifier.h"

// Holds nothing and does nothing: it only holds its place in the registry.
class AuthProvider final : public platform::ChangeNotifier {
    Q_OBJECT
public:
    using platform::ChangeNotifier::ChangeNotifier;
};
