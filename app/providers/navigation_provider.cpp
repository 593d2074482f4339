#include "app/providers/navigation_provider.h"

#include "platform/ui/navigator.h"
#include "app/main.h"

using namespace Qt::StringLiterals;

void NavigationProvider::navigateTo()
{
    if (platform::Navigator* navigator = navigatorKey())
        navigator->pushNamed(u"/profileRoute"_s);
}

void NavigationProvider::navigateToAndClearStack()
{
    if (platform::Navigator* navigator = navigatorKey())
        navigator->pushNamedAndRemoveUntil(u"/login"_s, platform::removeAllRoutes);
}
