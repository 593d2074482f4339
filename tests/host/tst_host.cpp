#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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

    // Start-up never loads the heavy engines.
    const QByteArray m = maps(host.processId());
    QVERIFY(!m.isEmpty());
    QVERIFY(m.contains("libapp.so"));
    QVERIFY(!m.contains("libQt6WebEngineCore"));
    QVERIFY(!m.contains("libmpv"));

    // Under load a close request sent the moment the window appears is sometimes not acted on
    // (seen with no window manager); ask again until the program ends.
    bool finished = false;
    for (int attempt = 0; attempt < 15 && !finished; ++attempt) {
        QVERIFY(x11CloseWindow(w.id));
        finished = host.waitForFinished(1000);
    }
    QVERIFY(finished);
    QCOMPARE(host.exitStatus(), QProcess::NormalExit);
    QCOMPARE(host.exitCode(), 0);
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
