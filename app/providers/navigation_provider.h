#pragma once

#include "platform/ui/change_notifier.h"

// Navigation for code without a page at hand. Both do nothing while the root navigator does not
// exist; they need no instance (the logout navigates without creating one).
class NavigationProvider final : public platform::ChangeNotifier {
    Q_OBJECT
public:
    // Pushes "/profileRoute".
    static void navigateTo();
    // Pushes "/login" and removes every other route.
    static void navigateToAndClearStack();
};
