/*
 * Runs the engine on the data directories named by ENGINE_DATA and ENGINE_NOENTRY and checks both
 * outcomes: content placed in the view by the entry, or a refused run whose error text names the
 * cause. Where an engine is used, it is built after its view and so destroyed before it.
 * Post-frame callbacks are tested on a view alone.
 */
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "platform/engine/engine.h"
#include "platform/engine/engine_view.h"

class TstEngine final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void runsEntryWithArguments();
    void failures_data();
    void failures();
    void postFrameCallbacksRunOnce();
};

void TstEngine::runsEntryWithArguments()
{
    // A space and a non-ASCII letter in the arguments show that neither is split or re-encoded on
    // its way to the label.
    const auto project = platform::EngineProject::fromDataDirectory(
        qEnvironmentVariable("ENGINE_DATA"), { QStringLiteral("a b"), QStringLiteral("ü") });
    QCOMPARE(project.assetsPath, project.dataDirectory + QStringLiteral("/assets"));
    platform::EngineView view;
    platform::Engine engine(project);
    QSignalSpy frames(&view, &platform::EngineView::firstFrameReady);
    QVERIFY2(engine.run(&view), qPrintable(engine.errorString()));
    QCOMPARE(platform::Engine::current(), &engine);
    auto* label = view.findChild<QLabel*>(QStringLiteral("testContent"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("a b|ü"));
    // wait() counts signals that come after it starts, so the first frame must follow run(), not
    // happen inside it.
    QVERIFY(frames.wait(1000));
}

void TstEngine::failures_data()
{
    QTest::addColumn<QString>("dataDir");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing library") << QStringLiteral("/nonexistent/data") << QStringList()
                                     << QStringLiteral("is missing");
    QTest::newRow("no entry") << qEnvironmentVariable("ENGINE_NOENTRY") << QStringList()
                              << QStringLiteral("has no entry velmora_app_entry");
    QTest::newRow("entry fails") << qEnvironmentVariable("ENGINE_DATA") << QStringList { QStringLiteral("fail") }
                                 << QStringLiteral("failed with code 3");
}

void TstEngine::failures()
{
    QFETCH(QString, dataDir);
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    platform::EngineView view;
    platform::Engine engine(platform::EngineProject::fromDataDirectory(dataDir, args));
    QVERIFY(!engine.run(&view));
    QVERIFY2(engine.errorString().contains(message), qPrintable(engine.errorString()));
}

void TstEngine::postFrameCallbacksRunOnce()
{
    platform::EngineView view;
    view.setContent(new QLabel(QStringLiteral("x")));
    int calls = 0;
    view.addPostFrameCallback([&] { ++calls; });
    // The callback runs from the event loop, so the count is polled.
    QTRY_COMPARE(calls, 1);
    // Gives a callback that stayed registered the time to run again.
    QTest::qWait(20);
    QCOMPARE(calls, 1);
    QVERIFY(view.firstFrameDone());
}

QTEST_MAIN(TstEngine)
#include "tst_engine.moc"
