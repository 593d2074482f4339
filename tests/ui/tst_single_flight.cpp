#include <QTest>

#include <QCoroSignal>
#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/ui/single_flight.h"

using platform::SingleFlight;

namespace {

// What an operation waits for; it outlives the owners, as a network reply or a keyring call does.
class Gate final : public QObject {
    Q_OBJECT
public:
    int value = 0;
    void open(int v)
    {
        value = v;
        Q_EMIT opened();
    }
Q_SIGNALS:
    void opened();
};

// A provider-like owner: one load at a time, its result kept unless the owner was reset or is gone.
class Owner final {
public:
    explicit Owner(Gate& gate)
        : m_gate(gate)
        , m_flight([this] {
            ++ends;
            if (atEnd)
                atEnd();
        })
    { }

    QCoro::Task<int> value() { return m_flight.run(this, &Owner::load); }
    QCoro::Task<int> immediate() { return m_flight.run(this, &Owner::loadAtOnce); }
    QCoro::Task<> ensureLoaded() { return m_flight.runOnce(this, &Owner::loadOnce); }
    SingleFlight& flight() { return m_flight; }

    int started = 0;
    int stored = 0;
    int ends = 0;
    std::function<void()> atEnd;

private:
    QCoro::Task<int> load()
    {
        const SingleFlight::Guard run = m_flight.guard();
        ++started;
        Gate& gate = m_gate;
        co_await qCoro(&gate, &Gate::opened);
        if (!run.current()) // reset or gone meanwhile: nothing of this owner may be touched
            co_return -1;
        if (gate.value < 0)
            throw std::runtime_error("refused");
        stored = gate.value;
        co_return gate.value;
    }
    QCoro::Task<> loadOnce() { co_await load(); }
    QCoro::Task<int> loadAtOnce()
    {
        ++started;
        co_return 5;
    }

    Gate& m_gate;
    SingleFlight m_flight;
};

// An owner whose every call runs on its own (LatestWins or EachRuns), each waiting for its own gate.
class Fetcher final {
public:
    explicit Fetcher(SingleFlight::Mode mode)
        : m_flight(mode, [this] { ++ends; })
    { }

    QCoro::Task<int> fetch(Gate* gate) { return m_flight.run(this, &Fetcher::load, gate); }
    SingleFlight& flight() { return m_flight; }

    // The guard each run took, in the order the runs started.
    QList<SingleFlight::Guard> guards;
    QList<int> stored;
    int ends = 0;

private:
    QCoro::Task<int> load(Gate* gate)
    {
        const SingleFlight::Guard run = m_flight.guard();
        guards << run;
        co_await qCoro(gate, &Gate::opened);
        if (!run.current()) // a later run, a reset or the owner's end came meanwhile
            co_return -1;
        stored << gate->value;
        co_return gate->value;
    }

    SingleFlight m_flight;
};

struct Outcome {
    bool done = false;
    std::optional<int> value;
    QString failure;
};

// A caller awaiting one call (a free coroutine: a capturing lambda's frame would dangle).
QCoro::Task<> await(QCoro::Task<int> call, Outcome* outcome)
{
    try {
        outcome->value = co_await std::move(call);
    } catch (const std::exception& e) {
        outcome->failure = QString::fromUtf8(e.what());
    }
    outcome->done = true;
}

QCoro::Task<> awaitJoin(QCoro::Task<> join, bool* done)
{
    co_await std::move(join);
    *done = true;
}

}

class TstSingleFlight final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aSecondCallerJoinsTheRunUnderWay();
    void aFailureReachesOnlyTheStarter();
    void aRunThatNeverWaitsEndsAtOnce();
    void waitersAreReleasedWithoutAResult_data();
    void waitersAreReleasedWithoutAResult();
    void joinAllWaitsForEveryFlight();
    void aLoadOnceRunsAgainOnlyWhenForgotten();

    void latestWinsOnlyTheLatestIsCurrent();
    void latestWinsWaitersResumeFromTheEventLoop_data();
    void latestWinsWaitersResumeFromTheEventLoop();
    void latestWinsJoinsWithNothingRunningEndAtOnce();
    void eachRunsKeepsEveryResult();
};

void TstSingleFlight::aSecondCallerJoinsTheRunUnderWay()
{
    Gate gate;
    Owner owner(gate);
    Outcome first, second;
    await(owner.value(), &first);
    await(owner.value(), &second);
    QCOMPARE(owner.started, 1);
    QVERIFY(owner.flight().isRunning());

    // Whatever the end of the run posts comes before anyone resumes: nobody resumed inside the code
    // that ended it.
    bool resumedInside = true;
    owner.atEnd = [&] {
        QMetaObject::invokeMethod(
            &gate, [&] { resumedInside = first.done || second.done; }, Qt::QueuedConnection);
    };
    gate.open(7);
    QTRY_VERIFY(first.done && second.done);
    QCOMPARE(owner.ends, 1);
    QVERIFY(!resumedInside);
    QCOMPARE(first.value, 7);
    QCOMPARE(second.value, 7);

    // After the end the next call runs anew.
    Outcome third;
    await(owner.value(), &third);
    QCOMPARE(owner.started, 2);
    gate.open(8);
    QTRY_COMPARE(third.value, 8);
    QCOMPARE(owner.ends, 2);
}

void TstSingleFlight::aFailureReachesOnlyTheStarter()
{
    Gate gate;
    Owner owner(gate);
    Outcome starter, joiner;
    await(owner.value(), &starter);
    await(owner.value(), &joiner);
    gate.open(-1);
    QTRY_VERIFY(starter.done && joiner.done);
    QCOMPARE(starter.failure, u"refused"_qs);
    QCOMPARE(starter.value, std::nullopt);
    QVERIFY(joiner.failure.isEmpty());
    QCOMPARE(joiner.value, 0); // no result: the default
    QCOMPARE(owner.ends, 1);
}

void TstSingleFlight::aRunThatNeverWaitsEndsAtOnce()
{
    Gate gate;
    Owner owner(gate);
    Outcome outcome;
    await(owner.immediate(), &outcome);
    QVERIFY(outcome.done);
    QCOMPARE(outcome.value, 5);
    QCOMPARE(owner.ends, 1);
    QVERIFY(!owner.flight().isRunning());
}

void TstSingleFlight::waitersAreReleasedWithoutAResult_data()
{
    QTest::addColumn<bool>("ownerGone"); // else the owner's state was reset
    QTest::newRow("owner reset") << false;
    QTest::newRow("owner gone") << true;
}

void TstSingleFlight::waitersAreReleasedWithoutAResult()
{
    QFETCH(bool, ownerGone);
    Gate gate;
    auto owner = std::make_unique<Owner>(gate);
    Outcome starter, joiner;
    bool joined = false;
    await(owner->value(), &starter);
    await(owner->value(), &joiner);
    awaitJoin(owner->flight().join(), &joined);
    const SingleFlight::Guard guard = owner->flight().guard();
    QVERIFY(guard.current());

    if (ownerGone)
        owner.reset();
    else
        owner->flight().forget();
    QVERIFY(!guard.current());
    QVERIFY(!starter.done && !joiner.done && !joined); // from the event loop, not inside
    QTRY_VERIFY(starter.done && joiner.done && joined);
    QCOMPARE(starter.value, 0);
    QCOMPARE(joiner.value, 0);
    QVERIFY(starter.failure.isEmpty());

    // The operation's own wait ends later; it sees that it may touch nothing.
    gate.open(9);
    QCoreApplication::processEvents();
    if (ownerGone)
        return;
    QCOMPARE(owner->stored, 0);
    QCOMPARE(owner->ends, 0); // a forgotten run ends without telling the owner
    // A call after the reset starts its own run.
    Outcome next;
    await(owner->value(), &next);
    QCOMPARE(owner->started, 2);
    gate.open(4);
    QTRY_COMPARE(next.value, 4);
    QCOMPARE(owner->stored, 4);
}

void TstSingleFlight::joinAllWaitsForEveryFlight()
{
    Gate first, second;
    Owner a(first), b(second);
    bool idle = false;
    awaitJoin(SingleFlight::joinAll({ &a.flight(), &b.flight() }), &idle);
    QVERIFY(idle); // nothing under way: at once

    Outcome ra, rb;
    await(a.value(), &ra);
    await(b.value(), &rb);
    bool joined = false;
    awaitJoin(SingleFlight::joinAll({ &a.flight(), &b.flight() }), &joined);
    first.open(1);
    QTRY_VERIFY(ra.done);
    QVERIFY(!joined);
    second.open(2);
    QTRY_VERIFY(joined);
    QCOMPARE(rb.value, 2);
}

void TstSingleFlight::aLoadOnceRunsAgainOnlyWhenForgotten()
{
    Gate gate;
    Owner owner(gate);
    QVERIFY(!owner.flight().hasStarted());
    bool first = false, second = false;
    awaitJoin(owner.ensureLoaded(), &first);
    awaitJoin(owner.ensureLoaded(), &second);
    QCOMPARE(owner.started, 1);
    gate.open(3);
    QTRY_VERIFY(first && second);
    QCOMPARE(owner.stored, 3);

    // Loaded: a page asking again finds the data there and starts nothing.
    bool again = false;
    awaitJoin(owner.ensureLoaded(), &again);
    QTRY_VERIFY(again);
    QCOMPARE(owner.started, 1);

    // A reset forgets the load: the next page to ask loads anew.
    owner.flight().forget();
    QVERIFY(!owner.flight().hasStarted());
    bool afterReset = false;
    awaitJoin(owner.ensureLoaded(), &afterReset);
    QCOMPARE(owner.started, 2);
    gate.open(4);
    QTRY_VERIFY(afterReset);
    QCOMPARE(owner.stored, 4);
}

void TstSingleFlight::latestWinsOnlyTheLatestIsCurrent()
{
    Fetcher fetcher(SingleFlight::Mode::LatestWins);
    QVERIFY(!fetcher.flight().isRunning());
    Gate firstGate, secondGate, thirdGate;
    Outcome first, second, third;
    await(fetcher.fetch(&firstGate), &first);
    QVERIFY(fetcher.guards.at(0).current());
    await(fetcher.fetch(&secondGate), &second);
    QVERIFY(!fetcher.guards.at(0).current());
    QVERIFY(fetcher.guards.at(1).current());

    // The earlier answer, coming first, ends nothing and is dropped.
    firstGate.open(1);
    QCoreApplication::processEvents();
    QVERIFY(fetcher.flight().isRunning());
    QCOMPARE(fetcher.ends, 0);
    QVERIFY(!first.done);
    secondGate.open(2);
    QTRY_VERIFY(first.done && second.done);
    QVERIFY(!fetcher.flight().isRunning());
    QCOMPARE(fetcher.ends, 1);
    QCOMPARE(fetcher.stored, QList<int> { 2 });
    QCOMPARE(second.value, 2);
    QCOMPARE(first.value, 0); // no result of its own: the default

    // A reset makes the run under way stale too, and its end tells the owner nothing.
    await(fetcher.fetch(&thirdGate), &third);
    fetcher.flight().forget();
    QVERIFY(!fetcher.guards.at(2).current());
    QVERIFY(!fetcher.flight().isRunning());
    thirdGate.open(3);
    QTRY_VERIFY(third.done);
    QCOMPARE(fetcher.ends, 1);
    QCOMPARE(fetcher.stored, QList<int> { 2 });
}

void TstSingleFlight::latestWinsWaitersResumeFromTheEventLoop_data()
{
    // What ends the wait: the latest ending, a reset, or the owner going away.
    QTest::addColumn<int>("end");
    QTest::newRow("the latest ends") << 0;
    QTest::newRow("a reset") << 1;
    QTest::newRow("the owner goes") << 2;
}

void TstSingleFlight::latestWinsWaitersResumeFromTheEventLoop()
{
    QFETCH(int, end);
    Gate earlierGate, latestGate;
    auto fetcher = std::make_unique<Fetcher>(SingleFlight::Mode::LatestWins);
    Outcome earlier, latest;
    await(fetcher->fetch(&earlierGate), &earlier);
    await(fetcher->fetch(&latestGate), &latest);
    bool joinedA = false, joinedB = false;
    awaitJoin(fetcher->flight().join(), &joinedA);
    awaitJoin(fetcher->flight().join(), &joinedB);
    QCoreApplication::processEvents();
    QVERIFY(!joinedA && !joinedB && !earlier.done);
    if (end == 0)
        latestGate.open(5);
    else if (end == 1)
        fetcher->flight().forget();
    else
        fetcher.reset();
    // Not inside the code that ended the run.
    QVERIFY(!joinedA && !joinedB && !earlier.done && !latest.done);
    QTRY_VERIFY(joinedA && joinedB && earlier.done && latest.done);
    QCOMPARE(latest.value, end == 0 ? 5 : 0);

    // The answers still to come (the earlier one; the latest after a reset or the owner's end),
    // coming after the wait has ended, change nothing and tell the owner nothing (with the owner
    // gone, they must only not touch it). Each run's operation ends with its answer, as one
    // waiting for a reply does; none is left waiting when the test ends.
    earlierGate.open(1);
    if (end != 0)
        latestGate.open(6);
    QCoreApplication::processEvents();
    if (fetcher) {
        QVERIFY(!fetcher->flight().isRunning());
        QCOMPARE(fetcher->stored, end == 0 ? QList<int> { 5 } : QList<int> {});
        QCOMPARE(fetcher->ends, end == 0 ? 1 : 0);
    }
}

void TstSingleFlight::latestWinsJoinsWithNothingRunningEndAtOnce()
{
    // Each join that finds nothing under way ends at once, and the next run is tracked as before.
    Fetcher fetcher(SingleFlight::Mode::LatestWins);
    int done = 0;
    QList<bool> joined(51, false);
    for (int i = 0; i < 50; ++i) {
        awaitJoin(fetcher.flight().join(), &joined[i]);
        done += joined[i] ? 1 : 0;
    }
    QCOMPARE(done, 50);
    Gate gate;
    Outcome outcome;
    await(fetcher.fetch(&gate), &outcome);
    QVERIFY(fetcher.guards.at(0).current());
    awaitJoin(fetcher.flight().join(), &joined[50]);
    QVERIFY(!joined[50]);
    gate.open(1);
    QTRY_VERIFY(joined[50]);
    QCOMPARE(outcome.value, 1);
}

void TstSingleFlight::eachRunsKeepsEveryResult()
{
    // Every call is a run of its own with its own answer, and the owner is loading until the
    // last has ended.
    Fetcher fetcher(SingleFlight::Mode::EachRuns);
    Gate quick, slow;
    Outcome first, second;
    await(fetcher.fetch(&slow), &first);
    await(fetcher.fetch(&quick), &second);
    QVERIFY(fetcher.guards.at(0).current() && fetcher.guards.at(1).current());
    quick.open(1);
    QTRY_VERIFY(second.done);
    QCOMPARE(second.value, 1);
    QVERIFY(fetcher.flight().isRunning());
    QVERIFY(!first.done);
    QCOMPARE(fetcher.ends, 1);
    slow.open(2);
    QTRY_VERIFY(first.done);
    QCOMPARE(first.value, 2);
    QVERIFY(!fetcher.flight().isRunning());
    QCOMPARE(fetcher.ends, 2);
    QCOMPARE(fetcher.stored, (QList<int> { 1, 2 }));

    // A reset drops every run under way.
    Gate late;
    Outcome third;
    await(fetcher.fetch(&late), &third);
    fetcher.flight().forget();
    QVERIFY(!fetcher.flight().isRunning());
    QTRY_VERIFY(third.done);
    QCOMPARE(third.value, 0);
    late.open(3);
    QCoreApplication::processEvents();
    QCOMPARE(fetcher.stored, (QList<int> { 1, 2 }));
    QCOMPARE(fetcher.ends, 2);
}

QTEST_MAIN(TstSingleFlight)
#include "tst_single_flight.moc"
