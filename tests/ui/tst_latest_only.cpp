#include <QTest>

#include <QCoroTask>

#include <memory>

#include "platform/ui/latest_only.h"

using platform::LatestOnly;

namespace {

// A caller of an earlier start(): it waits for the latest, then counts itself done.
QCoro::Task<> waitForLatest(LatestOnly* fetches, int* done)
{
    co_await fetches->join();
    ++*done;
}

}

class TstLatestOnly final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onlyTheLatestIsCurrent();
    void waitersResumeFromTheEventLoop_data();
    void waitersResumeFromTheEventLoop();
    void joinsWithNothingRunningEndAtOnce();
};

void TstLatestOnly::onlyTheLatestIsCurrent()
{
    LatestOnly fetches;
    QVERIFY(!fetches.isRunning());
    const LatestOnly::Ticket first = fetches.start();
    QVERIFY(first.current());
    const LatestOnly::Ticket second = fetches.start();
    QVERIFY(!first.current());
    QVERIFY(second.current());
    QVERIFY(!fetches.finish(first));
    QVERIFY(fetches.isRunning());
    QVERIFY(fetches.finish(second));
    QVERIFY(!fetches.isRunning());
    QVERIFY(!second.current());

    const LatestOnly::Ticket third = fetches.start();
    fetches.reset();
    QVERIFY(!third.current());
    QVERIFY(!fetches.finish(third));
}

void TstLatestOnly::waitersResumeFromTheEventLoop_data()
{
    // What ends the wait: the latest finishing, a reset, or the owner going away.
    QTest::addColumn<int>("end");
    QTest::newRow("the latest finishes") << 0;
    QTest::newRow("a reset") << 1;
    QTest::newRow("the owner goes") << 2;
}

void TstLatestOnly::waitersResumeFromTheEventLoop()
{
    QFETCH(int, end);
    auto fetches = std::make_unique<LatestOnly>();
    fetches->start();
    const LatestOnly::Ticket latest = fetches->start();
    int done = 0;
    waitForLatest(fetches.get(), &done);
    waitForLatest(fetches.get(), &done);
    QCoreApplication::processEvents();
    QCOMPARE(done, 0);
    if (end == 0)
        QVERIFY(fetches->finish(latest));
    else if (end == 1)
        fetches->reset();
    else
        fetches.reset();
    // Not inside the code that ended the run.
    QCOMPARE(done, 0);
    QTRY_COMPARE(done, 2);
}

void TstLatestOnly::joinsWithNothingRunningEndAtOnce()
{
    // Each join that finds nothing under way ends at once, and the next run is tracked as before.
    LatestOnly fetches;
    int done = 0;
    for (int i = 0; i < 50; ++i)
        waitForLatest(&fetches, &done);
    QCOMPARE(done, 50);
    const LatestOnly::Ticket ticket = fetches.start();
    QVERIFY(ticket.current());
    waitForLatest(&fetches, &done);
    QVERIFY(fetches.finish(ticket));
    QTRY_COMPARE(done, 51);
}

QTEST_GUILESS_MAIN(TstLatestOnly)
#include "tst_latest_only.moc"
