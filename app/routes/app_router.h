#pragma once

#include <QStringList>

#include <memory>

#include "platform/ui/route.h"

// The named routes of the root navigator.
class AppRouter {
public:
    AppRouter() = delete;

    // The page route of `settings.name` (exact, case-sensitive), or nullptr when the table has no
    // such name. The route carries neither the name nor the arguments: screens take their input
    // from providers, never from their route.
    static std::unique_ptr<platform::Route> generateRoute(const platform::RouteSettings& settings);

    // The table's names, in the order they are compared.
    static QStringList routeNames();
};
