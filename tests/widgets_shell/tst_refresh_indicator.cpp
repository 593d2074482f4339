/*
 * Drives a pull-to-refresh indicator through its life with a refresh the test ends by hand. The
 * indicator is given a callback that starts `waitForGate`, which stays suspended until `m_gate`
 * fires, while `awaitRefresh` plays the caller and writes the outcome through pointers. QCoro
 * tasks start when called and go on after their returned object is dropped, so a test can check
 * the running state straight after the call, trigger the gate, then spin the event loop until the
 * end is seen. `init` builds a new host widget for each test and `cleanup` deletes it, taking the
 * indicator along as its child.
 */
#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <QCoroSignal>
#include <QCoroTask>

#include <stdexcept>

#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/refresh_indicator.h"
#include "screenshot.h"

using namespace Qt::StringLiterals;
using platform::RefreshIndicator;

namespace {

// A refresh that ends when `gate` is triggered, failing when asked to. (Not a timer: the private
// tag of QTimer::timeout reaches the queued resume as a null reference.)
QCoro::Task<> waitForGate(QAction* gate, int* runs, bool fail)
{
    // Counted before the first suspension, so `m_runs` is already up when the call that started
    // the refresh returns.
    ++*runs;
    co_await qCoro(gate, &QAction::triggered);
    if (fail)
        throw std::runtime_error("the refresh failed");
}

// The flags are written when the refresh ends, so they must outlive the wait. An exception sets
// both of them, because `*done` is written after the catch.
QCoro::Task<> awaitRefresh(RefreshIndicator* indicator, bool* done, bool* threw)
{
    try {
        co_await indicator->refresh();
    } catch (const std::exception&) {
        *threw = true;
    }
    *done = true;
}

}

class TstRefreshIndicator final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void shownWhileTheRefreshRuns_data();
    void shownWhileTheRefreshRuns();
    void refreshKeyStartsIt();
    void hostGoneWhileItRuns();

private:
    std::unique_ptr<QWidget> m_host;
    QLineEdit* m_field = nullptr;
    // A member rather than a child of the host, so it can still be triggered after the host is
    // deleted.
    QAction m_gate;
    int m_runs = 0;
};

void TstRefreshIndicator::init()
{
    m_host = std::make_unique<QWidget>();
    m_host->resize(400, 300);
    auto* layout = new QVBoxLayout(m_host.get());
    m_field = new QLineEdit;
    layout->addWidget(m_field);
    layout->addStretch(1);
    m_runs = 0;
    m_host->show();
    m_host->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
}

void TstRefreshIndicator::cleanup()
{
    m_host.reset();
}

void TstRefreshIndicator::shownWhileTheRefreshRuns_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("a refresh that ends") << false;
    QTest::newRow("a refresh that fails") << true;
}

void TstRefreshIndicator::shownWhileTheRefreshRuns()
{
    QFETCH(bool, fails);
    auto* indicator
        = new RefreshIndicator(m_host.get(), [this, fails] { return waitForGate(&m_gate, &m_runs, fails); });
    indicator->setDisplacement(60);
    QSignalSpy changes(indicator, &RefreshIndicator::refreshingChanged);
    QVERIFY(!indicator->isVisible());

    bool done = false;
    bool threw = false;
    // The returned task is dropped, but the coroutine stays alive, suspended at the gate.
    awaitRefresh(indicator, &done, &threw);
    QVERIFY(indicator->isRefreshing());
    QVERIFY(indicator->isVisible());
    QVERIFY(indicator->findChild<platform::CircularProgressIndicator*>()->isSpinning());
    // Centred at the top, the disc's edge at the displacement (its shadow around it).
    QVERIFY(qAbs(indicator->geometry().center().x() - m_host->width() / 2) <= 1);
    // The widget is taller than its disc by the shadow on both sides; half the difference leads
    // from the widget's top to the disc's, which should be 60 with a pixel allowed for rounding.
    QVERIFY(qAbs(indicator->y() + (indicator->height() - RefreshIndicator::kDiscSize) / 2 - 60) <= 1);
    const QImage drawn = screen::windowImage(*m_host);
    QCOMPARE(drawn.pixelColor(indicator->geometry().center().x(), indicator->y() + 6), QColor(Qt::white));
    QVERIFY(screen::saveScreenshot(*indicator, fails ? u"refresh_indicator_failing"_s : u"refresh_indicator"_s));

    // A second refresh while one runs adds nothing, and ends at once.
    bool secondDone = false;
    bool secondThrew = false;
    awaitRefresh(indicator, &secondDone, &secondThrew);
    // Checked without spinning the event loop: the second call has to finish before it returns.
    QVERIFY(secondDone);
    QCOMPARE(m_runs, 1);

    m_gate.trigger();
    QTRY_VERIFY(done);
    QCOMPARE(threw, fails); // the caller learns of the failure
    QVERIFY(!indicator->isRefreshing());
    QVERIFY(!indicator->isVisible());
    // One change to running and one back; the ignored second call added none.
    QCOMPARE(changes.size(), 2);
    // And a new one may start.
    awaitRefresh(indicator, &done, &threw);
    QCOMPARE(m_runs, 2);
    m_gate.trigger();
    QTRY_VERIFY(!indicator->isRefreshing());
}

void TstRefreshIndicator::refreshKeyStartsIt()
{
    auto* indicator = new RefreshIndicator(m_host.get(), [this] { return waitForGate(&m_gate, &m_runs, false); });
    QTest::keyClick(m_field, Qt::Key_F5);
    QCOMPARE(m_runs, 0); // no key until the page gives one
    indicator->setShortcut(QKeySequence(Qt::Key_F5));
    m_field->setFocus();
    QTest::keyClick(m_field, Qt::Key_F5);
    QCOMPARE(m_runs, 1);
    QVERIFY(indicator->isVisible());
    m_gate.trigger();
    QTRY_VERIFY(!indicator->isVisible());
}

void TstRefreshIndicator::hostGoneWhileItRuns()
{
    auto* indicator = new RefreshIndicator(m_host.get(), [this] { return waitForGate(&m_gate, &m_runs, false); });
    bool done = false;
    bool threw = false;
    awaitRefresh(indicator, &done, &threw);
    QVERIFY(indicator->isRefreshing());
    // Deletes the indicator while its callback's coroutine still waits. The gate then resumes that
    // coroutine, and the caller must end normally, without an exception.
    m_host.reset();
    m_gate.trigger();
    QTRY_VERIFY(done);
    QVERIFY(!threw);
}

QTEST_MAIN(TstRefreshIndicator)
#include "tst_refresh_indicator.moc"
