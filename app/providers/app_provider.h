#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>

namespace platform {
class ChangeNotifier;
class ProviderRegistry;
}

// The app-wide providers and the logout reset.
class AppProvider {
public:
    AppProvider() = delete;

    // Places the registry's entries, in their fixed order, into `registry` (once per registry).
    static void providers(platform::ProviderRegistry& registry);
    // The registry the root view placed, with its entries.
    static platform::ProviderRegistry& registry();

    // The logout reset: looks up every provider (creating the missing ones) and resets, in
    // registry order, those that logout resets. Throws std::runtime_error with "All providers are
    // not added to notifiers, Invalid Operation" when the lookup list and the registry differ, and
    // then resets nothing.
    static void clearAllProviders();

    // The whole logout: the reset above, the stored login cleared, and the login screen left as
    // the only route of the root navigator.
    static QCoro::Task<> logout();

    // The lookup list: every provider type in registry order.
    static QList<platform::ChangeNotifier*> providerNotifiers(platform::ProviderRegistry& registry);

    // For tests: a lookup list that leaves entries out, to prove the count check.
    static void setLookupFilterForTesting(std::function<bool(const QString& typeName)> keep);
};
