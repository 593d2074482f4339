#pragma once

#include "platform/ui/change_notifier.h"

// Has no state and no operations of its own: it only holds its place in the registry.
class AuthenticationNotifier final : public platform::ChangeNotifier {
    Q_OBJECT
};
