#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

namespace platform {
class ChangeNotifier;
class ProviderRegistry;
}

// What one logout reset did, each list in registry order (type names).
struct ProviderResetReport {
    QStringList reset; // MyChangeNotifiers whose reset() ran
    QStringList cleared; // other providers whose session data was cleared
    QStringList failed; // providers whose reset or clearing threw; logged, and the walk went on
};

// The app-wide providers and the logout reset.
class AppProvider {
public:
    AppProvider() = delete;

    // Places the registry's entries, in their fixed order, into `registry` (once per registry).
    static void providers(platform::ProviderRegistry& registry);
    // The registry the root view placed, with its entries.
    static platform::ProviderRegistry& registry();

    // The logout reset: starts a new session (replies to requests of the old one are dropped),
    // then resets, in registry order, every MyChangeNotifier already created and clears the data
    // of every other SessionDataHolder already created; it creates none. Throws std::runtime_error
    // with "All providers are not added to notifiers, Invalid Operation" when the provider table
    // and the registry differ, and then resets nothing.
    static ProviderResetReport clearAllProviders();

    // The walk of the reset over `providers`, in their order. A provider whose reset throws is
    // logged and skipped: one faulty provider must not leave the others holding a student's data.
    static ProviderResetReport resetProviders(const QList<platform::ChangeNotifier*>& providers);

    // The whole logout, the one way to sign out: the reset above, the stored login (with
    // "student_id") cleared, and the login screen left as the only route of the root navigator.
    // Never fails towards the caller: a refused reset is logged and leaves the stored login and
    // the screen as they are.
    static QCoro::Task<> logout();
};
