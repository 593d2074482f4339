/*
 * Opens named routes through the root navigator, which is looked up afresh on each call.
 */
#include "app/providers/navigation_provider.h"

#include "platform/ui/navigator.h"
#include "app/main.h"
#include "app/routes/app_routes.h"

void NavigationProvider::navigateTo()
{
    if (platform::Navigator* navigator = navigatorKey())
        navigator->pushNamed(AppRoutes::profileRoute);
}

void NavigationProvider::navigateToAndClearStack()
{
    // Leaves no signed-in page underneath that going back could reopen.
    if (platform::Navigator* navigator = navigatorKey())
        navigator->pushNamedAndRemoveUntil(AppRoutes::login, platform::removeAllRoutes);
}
