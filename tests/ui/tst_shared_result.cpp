#include <QTest>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/shared_result.h"

Q_DECLARE_METATYPE(std::optional<int>)

using platform::SharedResult;
using namespace std::chrono_literals;

namespace {

// Records what a waiter got and whether it ran inside set() (it must not).
struct Seen {
    std::vector<int> values;
    bool insideSet = false;
};

QCoro::Task<> wait(SharedResult<int> result, std::shared_ptr<Seen> seen, std::shared_ptr<bool> setting)
{
    const int value = co_await result;
    if (*setting)
        seen->insideSet = true;
    seen->values.push_back(value);
}

QCoro::Task<> waitBounded(
    SharedResult<int> result, std::chrono::milliseconds timeout, std::shared_ptr<std::optional<std::optional<int>>> got)
{
    const std::optional<int> value = co_await result.waitFor(timeout);
    *got = value;
}

}

class TstSharedResult final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyWaiterGetsTheOneValue();
    void waitForEndsAtTheValueOrTheTimeout_data();
    void waitForEndsAtTheValueOrTheTimeout();
};

void TstSharedResult::everyWaiterGetsTheOneValue()
{
    SharedResult<int> result;
    auto seen = std::make_shared<Seen>();
    auto setting = std::make_shared<bool>(false);
    wait(result, seen, setting);
    wait(result, seen, setting);
    QVERIFY(!result.isDone());
    *setting = true;
    QVERIFY(result.set(7));
    *setting = false;
    // Only the first value counts, and nobody resumed inside set().
    QVERIFY(!result.set(8));
    QVERIFY(seen->values.empty());
    // One that starts waiting after the value came gets it too, at once.
    wait(result, seen, setting);
    QCOMPARE(seen->values, (std::vector<int> { 7 }));
    QTRY_COMPARE(seen->values, (std::vector<int> { 7, 7, 7 }));
    QVERIFY(!seen->insideSet);
    // A copy is a handle on the same result.
    const SharedResult<int> copy = result;
    QVERIFY(copy == result);
    QCOMPARE(copy.value(), std::optional(7));
    QVERIFY(!(SharedResult<int>::done(7) == result));
}

void TstSharedResult::waitForEndsAtTheValueOrTheTimeout_data()
{
    QTest::addColumn<bool>("setFirst");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<std::optional<int>>("expected");
    QTest::newRow("value there already") << true << 0 << std::optional(3);
    QTest::newRow("value before the timeout") << false << 60000 << std::optional(3);
    QTest::newRow("timeout first") << false << 0 << std::optional<int>();
}

void TstSharedResult::waitForEndsAtTheValueOrTheTimeout()
{
    QFETCH(bool, setFirst);
    QFETCH(int, timeoutMs);
    QFETCH(std::optional<int>, expected);
    SharedResult<int> result;
    if (setFirst)
        result.set(3);
    auto got = std::make_shared<std::optional<std::optional<int>>>();
    waitBounded(result, std::chrono::milliseconds(timeoutMs), got);
    if (!setFirst && timeoutMs > 0) {
        QVERIFY(!got->has_value());
        result.set(3);
    }
    QTRY_VERIFY(got->has_value());
    QCOMPARE(**got, expected);
    // A wait that gave up leaves the result to come for those that wait on.
    if (!result.isDone()) {
        result.set(4);
        auto later = std::make_shared<std::optional<std::optional<int>>>();
        waitBounded(result, 0ms, later);
        QCOMPARE(later->value_or(std::nullopt), std::optional(4));
    }
}

QTEST_GUILESS_MAIN(TstSharedResult)
#include "tst_shared_result.moc"
