#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

#include "x11_windows.h"

namespace {
QString hostExe()
{
    return qEnvironmentVariable("VELMORA_HOST_EXE");
}

QList<X11Window> programWindows()
{
    QList<X11Window> out;
    for (const X11Window& w : x11TopLevelWindows())
        if (w.viewable && w.title == u"velmora_student_portal_new")
            out << w;
    return out;
}

QByteArray maps(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/maps").arg(pid));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}

// The program as a user starts it: one window, the right size and title, closed cleanly.
class TstHost final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsOneWindowAndExitsOnClose();
    void benchmarkMarkerOnlyWhenAsked_data();
    void benchmarkMarkerOnlyWhenAsked();
    void missingAppLibraryExitsWithMessage();
};

void TstHost::showsOneWindowAndExitsOnClose()
{
    QProcess host;
    host.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    host.start(hostExe(), { QStringLiteral("--some-argument") });
    QVERIFY(host.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(programWindows().size(), 1, 20000);
    const X11Window w = programWindows().first();
    QCOMPARE(w.geometry.size(), QSize(1280, 720));

    // Start-up never loads the heavy engines, nor the OpenGL driver only they draw with.
    const QByteArray m = maps(host.processId());
    QVERIFY(!m.isEmpty());
    QVERIFY(m.contains("libapp.so"));
    QVERIFY(!m.contains("libQt6WebEngineCore"));
    QVERIFY(!m.contains("libmpv"));
    QVERIFY(!m.contains("_dri.so"));
    QVERIFY(!m.contains("libLLVM"));

    // A close sent while the window is still being mapped can be missed: ask again until it goes.
    for (int attempt = 0; attempt < 10 && host.state() != QProcess::NotRunning; ++attempt) {
        QVERIFY(x11CloseWindow(w.id));
        host.waitForFinished(2000);
    }
    QCOMPARE(host.state(), QProcess::NotRunning);
    QCOMPARE(host.exitStatus(), QProcess::NormalExit);
    QCOMPARE(host.exitCode(), 0);
}

void TstHost::benchmarkMarkerOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("asked");
    QTest::newRow("VELMORA_BENCH=1") << true;
    QTest::newRow("not set") << false;
}

void TstHost::benchmarkMarkerOnlyWhenAsked()
{
    // With VELMORA_BENCH=1 the host reports its first painted frame on the monotonic clock, once;
    // without it, nothing.
    QFETCH(bool, asked);
    QProcess host;
    auto env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("VELMORA_BENCH"));
    if (asked)
        env.insert(QStringLiteral("VELMORA_BENCH"), QStringLiteral("1"));
    host.setProcessEnvironment(env);
    timespec before {};
    clock_gettime(CLOCK_MONOTONIC, &before);
    host.start(hostExe(), {});
    QVERIFY(host.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(programWindows().size(), 1, 20000);
    QByteArray err;
    if (asked)
        QTRY_VERIFY_WITH_TIMEOUT((err += host.readAllStandardError()).contains('\n'), 10000);
    QTest::qWait(300);
    err += host.readAllStandardError();
    host.kill();
    host.waitForFinished(5000);

    QList<QByteArray> marks;
    for (const QByteArray& line : err.split('\n'))
        if (line.startsWith("VELMORA_BENCH"))
            marks << line;
    if (!asked) {
        QVERIFY2(marks.isEmpty(), err.constData());
        return;
    }
    QCOMPARE(marks.size(), 1);
    const QList<QByteArray> parts = marks.first().split(' ');
    QCOMPARE(parts.size(), 3);
    QCOMPARE(parts[1], QByteArray("first_frame"));
    const double startedMs = double(before.tv_sec) * 1000.0 + double(before.tv_nsec) / 1e6;
    const double frameMs = parts[2].toDouble();
    QVERIFY2(frameMs > startedMs && frameMs < startedMs + 20000, marks.first().constData());
}

void TstHost::missingAppLibraryExitsWithMessage()
{
    // A copy of the program beside a data folder without the app library.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString exe = dir.filePath(QStringLiteral("velmora_student_portal_new"));
    QVERIFY(QFile::copy(hostExe(), exe));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("data")));
    const QString libDir = QFileInfo(hostExe()).absolutePath() + u"/data"_qs;
    QProcess host;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), libDir);
    host.setProcessEnvironment(env);
    host.start(exe, {});
    QVERIFY(host.waitForFinished(15000));
    QCOMPARE(host.exitCode(), 1);
    const QString err = QString::fromUtf8(host.readAllStandardError());
    QVERIFY2(err.contains(u"libapp.so is missing"), qPrintable(err));
    QVERIFY(programWindows().isEmpty());
}

QTEST_MAIN(TstHost)
#include "tst_host.moc"
