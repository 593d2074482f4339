#pragma once

#include "platform/ui/change_notifier.h"

// Navigation for code without a page at hand. Both do nothing while the root navigator does not
// exist.
class NavigationProvider final : public platform::ChangeNotifier {
    Q_OBJECT
public:
    // Pushes "/profileRoute".
    void navigateTo();
    // Pushes "/login" and removes every other route.
    void navigateToAndClearStack();
};
