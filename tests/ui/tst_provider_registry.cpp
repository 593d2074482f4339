/*
 * Checks that a provider is constructed at its first lookup and then kept, and that change signals
 * stop reaching a destroyed listener. The constructors log their names in one shared list, which
 * shows when and in what order providers were built.
 */
#include <QTest>

#include <memory>

#include "platform/ui/change_notifier.h"
#include "platform/ui/provider_registry.h"

using namespace platform;

namespace {
QStringList g_created;

class First final : public ChangeNotifier {
public:
    First() { g_created << u"First"_qs; }
};
class Second final : public ChangeNotifier {
public:
    Second() { g_created << u"Second"_qs; }
};
class NotRegistered final : public ChangeNotifier { };
}

class TstProviderRegistry final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void createsOnFirstLookupAndKeeps();
    void listenersAreToldOfChanges();
};

void TstProviderRegistry::createsOnFirstLookupAndKeeps()
{
    // The list outlives each test and the other test creates a First too, so leftovers would break
    // the exact comparisons below.
    g_created.clear();
    ProviderRegistry registry;
    registry.add<First>(u"First"_qs);
    registry.add<Second>(u"Second"_qs);
    QCOMPARE(registry.size(), 2);
    QVERIFY(!registry.find<Second>());
    QVERIFY(g_created.isEmpty());
    Second& s = registry.of<Second>();
    QCOMPARE(&registry.of<Second>(), &s);
    QCOMPARE(registry.find<Second>(), &s);
    QCOMPARE(g_created, QStringList { u"Second"_qs });
    // Indexes follow the order of add(): 0 is First, still not created although Second is.
    QVERIFY(!registry.isCreated(0));
    registry.instantiate(0);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(g_created, (QStringList { u"Second"_qs, u"First"_qs }));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, registry.of<NotRegistered>());
}

void TstProviderRegistry::listenersAreToldOfChanges()
{
    ProviderRegistry registry;
    registry.add<First>(u"First"_qs);
    int slotCalls = 0, otherCalls = 0;
    QObject receiver;
    auto other = std::make_unique<QObject>();
    First& f = registry.of<First>();
    QObject::connect(&f, &ChangeNotifier::changed, &receiver, [&] { ++slotCalls; });
    QObject::connect(&f, &ChangeNotifier::changed, other.get(), [&] { ++otherCalls; });
    f.notifyListeners();
    other.reset(); // a listener that goes away stops listening
    f.notifyListeners();
    // Both lambdas hear the first notification, only receiver's the second: 2 and 1.
    QCOMPARE(slotCalls, 2);
    QCOMPARE(otherCalls, 1);
}

QTEST_MAIN(TstProviderRegistry)
#include "tst_provider_registry.moc"
