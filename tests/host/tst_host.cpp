#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "host/app_icon_picture.h"
#include "host/window_rules.h"
#include "platform/modules/camera.h"
#include "platform/modules/module_loader.h"
#include "x11_windows.h"

using windowsystem::WindowRect;

Q_DECLARE_METATYPE(WindowRect)
Q_DECLARE_METATYPE(std::optional<std::uint32_t>)
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {
// The host's request for its main window, in logical pixels.
constexpr WindowRect kMainWindow { 10, 10, 1280, 720 };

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

// The mapped files of `maps` whose paths hold `part`, one a line, for a failure to name.
QString mappedNames(const QByteArray& maps, const char* part)
{
    QStringList names;
    for (const QByteArray& line : maps.split('\n'))
        if (const qsizetype slash = line.indexOf('/'); slash >= 0 && line.contains(part))
            names << QString::fromUtf8(line.mid(slash));
    names.removeDuplicates();
    return QString::fromLatin1(part) + u": "_qs + names.join(u", "_qs);
}

// The files a process has mapped whose names end with `suffix`.
QStringList mappedFiles(qint64 pid, const QByteArray& suffix)
{
    QStringList out;
    for (const QByteArray& line : maps(pid).split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && line.endsWith(suffix))
            out << QString::fromUtf8(line.mid(slash));
    }
    out.removeDuplicates();
    return out;
}

// Closes the program's window the way a window manager's close button does, once, as a student
// does, and waits for the program to end.
bool closeProgram(QProcess& host, quint32 window)
{
    return x11CloseWindow(window) && (host.waitForFinished(20000) || host.state() == QProcess::NotRunning);
}

// Why a program that was asked to close still runs: whether its window is still up (the close was
// not taken) or gone (its exit waits), and where each of its threads waits.
QString stillRunning(const QProcess& host, quint32 window)
{
    if (host.state() == QProcess::NotRunning)
        return QStringLiteral("ended");
    bool shown = false;
    for (const X11Window& w : programWindows())
        shown = shown || w.id == window;
    QStringList threads;
    const QString task = QStringLiteral("/proc/%1/task").arg(host.processId());
    for (const QString& id : QDir(task).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const auto read = [&](const char* name) {
            QFile f(task + u'/' + id + u'/' + QLatin1String(name));
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
        };
        threads << read("comm") + u" in "_qs + read("wchan");
    }
    return (shown ? u"window still shown; "_qs : u"window gone; "_qs) + threads.join(u", "_qs);
}

// A copy of the program beside a data folder whose app library is `appLibrary` (none when empty).
// The platform library comes from the build tree.
bool placeProgram(const QTemporaryDir& dir, const QString& appLibrary, QProcess& host)
{
    if (!QFile::copy(hostExe(), dir.filePath(QStringLiteral("velmora_student_portal_new")))
        || !QDir(dir.path()).mkdir(QStringLiteral("data")))
        return false;
    if (!appLibrary.isEmpty() && !QFile::copy(appLibrary, dir.filePath(QStringLiteral("data/libapp.so"))))
        return false;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), QFileInfo(hostExe()).absolutePath() + u"/data"_qs);
    host.setProcessEnvironment(env);
    host.setProgram(dir.filePath(QStringLiteral("velmora_student_portal_new")));
    return true;
}

// The logo drawn at one size, as the build draws the program's icon.
QImage renderedLogo(int size)
{
    QSvgRenderer logo(qEnvironmentVariable("VELMORA_SOURCE_DIR") + u"/assets/svgs/velmora_logo_blue.svg"_qs);
    return appIconPicture(logo, size);
}

// The largest difference of one channel of one pixel between two pictures of the same size; pixels
// that are transparent in both count as equal whatever their colour.
int largestDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            if (qAlpha(p) == 0 && qAlpha(q) == 0)
                continue;
            largest = std::max({ largest, std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)) });
        }
    return largest;
}

QString buildDir()
{
    return qEnvironmentVariable("VELMORA_BUILD_DIR");
}

// The native windows the host made its window-system calls for, in order, from its debug lines.
QList<quint64> hookedWindows(const QByteArray& log)
{
    static const QByteArray marker = "window-system calls made for native window ";
    QList<quint64> out;
    for (const QByteArray& line : log.split('\n')) {
        const qsizetype at = line.indexOf(marker);
        if (at >= 0)
            out << line.mid(at + marker.size()).trimmed().toULongLong();
    }
    return out;
}

// Every picture of an icon file, in file order.
QList<QImage> iconFileImages(const QString& path)
{
    QImageReader reader(path);
    QList<QImage> out;
    for (int i = 0; i < reader.imageCount() && reader.jumpToImage(i); ++i)
        out << reader.read();
    return out;
}
}

// The program as a user starts it: one window, the right size, title and icon, the arguments the app
// gets, closed cleanly; installed, it runs from its prefix alone.
class TstHost final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scaleToDpi_data();
    void scaleToDpi();
    void darkTitleBar_data();
    void darkTitleBar();
    void showsOneWindowAtTheMonitorScale_data();
    void showsOneWindowAtTheMonitorScale();
    void iconFileHoldsTheLogoAtEverySize();
    void windowShowsTheProgramIcon();
    void appReceivesTheArgumentsAfterTheProgramPath_data();
    void appReceivesTheArgumentsAfterTheProgramPath();
    void benchmarkMarkerOnlyWhenAsked_data();
    void benchmarkMarkerOnlyWhenAsked();
    void missingAppLibraryExitsWithMessage();
    void appLibraryOffersItsEntryAlone();
    void installedProgramRunsFromItsPrefix();
    void onlyTheBuildTreeServesACameraPicture();
    void noVariableNamesWhoIsExemptFromACheck();
    void windowSystemCallsFollowEachNativeWindow();

private:
    // The build installed with cmake --install into a scratch prefix, once for the tests that look
    // at the installed program; false (with the log) when that failed.
    bool install();
    // The installed program's folder, where its data/ lies.
    QString installedProgramDir() const;

    std::optional<QTemporaryDir> m_prefix;
    bool m_installed = false;
    QByteArray m_installLog;
};

void TstHost::scaleToDpi_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<WindowRect>("logical");
    QTest::addColumn<WindowRect>("expected");
    QTest::newRow("96 dpi: as requested") << 96 << kMainWindow << WindowRect { 10, 10, 1280, 720 };
    QTest::newRow("120 dpi") << 120 << kMainWindow << WindowRect { 12, 12, 1600, 900 };
    QTest::newRow("144 dpi") << 144 << kMainWindow << WindowRect { 15, 15, 1920, 1080 };
    QTest::newRow("192 dpi") << 192 << kMainWindow << WindowRect { 20, 20, 2560, 1440 };
    QTest::newRow("134 dpi: truncated, not rounded") << 134 << kMainWindow << WindowRect { 13, 13, 1786, 1005 };
    QTest::newRow("left of the primary monitor: toward zero")
        << 134 << WindowRect { -10, -10, 1280, 720 } << WindowRect { -13, -13, 1786, 1005 };
}

void TstHost::scaleToDpi()
{
    QFETCH(int, dpi);
    QFETCH(WindowRect, logical);
    QFETCH(WindowRect, expected);
    const WindowRect r = windowsystem::scaleToDpi(logical, dpi);
    QCOMPARE(
        QRect(r.left, r.top, r.width, r.height), QRect(expected.left, expected.top, expected.width, expected.height));
}

void TstHost::darkTitleBar_data()
{
    QTest::addColumn<std::optional<std::uint32_t>>("appsUseLightTheme");
    QTest::addColumn<std::optional<bool>>("dark");
    QTest::newRow("0: dark apps") << std::optional<std::uint32_t>(0) << std::optional<bool>(true);
    QTest::newRow("1: light apps") << std::optional<std::uint32_t>(1) << std::optional<bool>(false);
    QTest::newRow("2: any other value is light") << std::optional<std::uint32_t>(2) << std::optional<bool>(false);
    QTest::newRow("0xFFFFFFFF") << std::optional<std::uint32_t>(0xFFFFFFFFu) << std::optional<bool>(false);
    QTest::newRow("unreadable: left alone") << std::optional<std::uint32_t>() << std::optional<bool>();
}

void TstHost::darkTitleBar()
{
    QFETCH(std::optional<std::uint32_t>, appsUseLightTheme);
    QFETCH(std::optional<bool>, dark);
    const std::optional<bool> result = windowsystem::darkTitleBar(appsUseLightTheme);
    QCOMPARE(result.has_value(), dark.has_value());
    if (dark)
        QCOMPARE(*result, *dark);
}

void TstHost::showsOneWindowAtTheMonitorScale_data()
{
    // Qt scales the window by the monitor's DPI over 96; under X the scale is set for it.
    QTest::addColumn<QString>("scaleFactor");
    QTest::addColumn<int>("dpi");
    QTest::newRow("96 dpi") << QStringLiteral("1") << 96;
    QTest::newRow("144 dpi") << QStringLiteral("1.5") << 144;
}

void TstHost::showsOneWindowAtTheMonitorScale()
{
    QFETCH(QString, scaleFactor);
    QFETCH(int, dpi);
    QProcess host;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), scaleFactor);
    host.setProcessEnvironment(env);
    host.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    host.start(hostExe(), { QStringLiteral("--some-argument") });
    QVERIFY(host.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(programWindows().size(), 1, 20000);
    const X11Window w = programWindows().first();
    const WindowRect expected = windowsystem::scaleToDpi(kMainWindow, dpi);
    QCOMPARE(w.geometry.size(), QSize(expected.width, expected.height));
    // Centred on the monitor under the mouse pointer (the one monitor here), by the host alone.
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    QVERIFY2((w.geometry.center() - centre).manhattanLength() <= 2,
        qPrintable(QStringLiteral("window at %1,%2").arg(w.geometry.x()).arg(w.geometry.y())));

    // Start-up, the registration of the platform's services included, loads none of the heavy
    // engines, nor the OpenGL driver only they draw with, nor a multimedia back end; nor the image
    // plug-ins, as the window icon is read as PNG, which Qt reads itself; nor the onboarding's
    // animation library, which the first screen never calls; nor the ciphers, which nothing at
    // start uses. (The secrets module, QtKeychain, loads in the background once the window is up,
    // for the device identity.)
    // A library is loaded when its code is mapped to run: Qt also maps a plug-in's file for a moment,
    // read-only, to read what it offers, which loads nothing.
    QByteArray m;
    for (const QByteArray& line : maps(host.processId()).split('\n'))
        if (line.split(' ').value(1).contains('x'))
            m += line + '\n';
    QVERIFY(!m.isEmpty());
    QVERIFY(m.contains("libapp.so"));
    for (const char* heavy : { "libQt6WebEngineCore", "libmpv", "_dri.so", "libLLVM", "libgstreamer", "mediaplugin",
             "libQt6Multimedia", "/imageformats/", "libtiff", "libmng", "librlottie", "libvelmora_animation",
             "libcrypto.so", "libvelmora_ciphers" })
        QVERIFY2(!m.contains(heavy), qPrintable(mappedNames(m, heavy)));

    QVERIFY2(closeProgram(host, w.id), qPrintable(stillRunning(host, w.id)));
    QCOMPARE(host.exitStatus(), QProcess::NormalExit);
    QCOMPARE(host.exitCode(), 0);
}

void TstHost::iconFileHoldsTheLogoAtEverySize()
{
    // The file the Windows resources and the window icon are made of.
    const QList<QImage> images = iconFileImages(qEnvironmentVariable("VELMORA_APP_ICON"));
    QCOMPARE(images.size(), 10);
    QList<int> sides;
    for (const QImage& image : images) {
        QCOMPARE(image.width(), image.height());
        QVERIFY2(!sides.contains(image.width()), "one picture a size");
        sides << image.width();
        QVERIFY2(
            largestDifference(image, renderedLogo(image.width())) <= 1, qPrintable(QString::number(image.width())));
    }
    QVERIFY(sides.contains(16));
    QVERIFY(sides.contains(256));
}

void TstHost::windowShowsTheProgramIcon()
{
    QProcess host;
    host.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    host.start(hostExe(), {});
    QVERIFY(host.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(programWindows().size(), 1, 20000);
    const X11Window w = programWindows().first();
    QList<QImage> shown;
    QTRY_VERIFY((shown = x11WindowIcons(w.id)).size() > 0);

    // Every picture of the icon file, and nothing else.
    const QList<QImage> file = iconFileImages(qEnvironmentVariable("VELMORA_APP_ICON"));
    QCOMPARE(shown.size(), file.size());
    for (const QImage& picture : file) {
        const auto same
            = std::find_if(shown.cbegin(), shown.cend(), [&](const QImage& s) { return s.size() == picture.size(); });
        QVERIFY2(same != shown.cend(), qPrintable(QString::number(picture.width())));
        // The window system gets premultiplied colours back as plain ones: edges may differ a little.
        QVERIFY2(largestDifference(*same, picture) <= 3, qPrintable(QString::number(picture.width())));
    }
    QVERIFY2(closeProgram(host, w.id), qPrintable(stillRunning(host, w.id)));
}

void TstHost::appReceivesTheArgumentsAfterTheProgramPath_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("none: an empty list") << QStringList();
    QTest::newRow("a space inside one: one text") << QStringList { QStringLiteral("two words") };
    QTest::newRow("several, in order, an empty one kept")
        << QStringList { QStringLiteral("first"), QString(), QStringLiteral("ü ∂"), QStringLiteral("--flag=value") };
    // The toolkit reads this option too; the app still gets it.
    QTest::newRow("an option of the toolkit") << QStringList { QStringLiteral("-reverse"), QStringLiteral("after") };
}

void TstHost::appReceivesTheArgumentsAfterTheProgramPath()
{
    // The host beside the engine test's app library, which prints what its entry got.
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess host;
    QVERIFY(placeProgram(dir, qEnvironmentVariable("VELMORA_ENGINE_TEST_APP"), host));
    host.setArguments(arguments);
    host.start();
    QVERIFY(host.waitForStarted());
    QByteArray out;
    QTRY_VERIFY_WITH_TIMEOUT((out += host.readAllStandardOutput()).contains('\n'), 20000);
    host.kill();
    host.waitForFinished(5000);

    const QByteArray line = out.left(out.indexOf('\n'));
    QVERIFY2(line.startsWith("ARGUMENTS "), line.constData());
    const QJsonDocument got = QJsonDocument::fromJson(line.mid(10));
    QVERIFY2(got.isArray(), line.constData());
    QStringList received;
    for (const QJsonValue v : got.array())
        received << v.toString();
    QCOMPARE(received, arguments);
}

void TstHost::benchmarkMarkerOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("asked");
    QTest::newRow("VELMORA_BENCH=1") << true;
    QTest::newRow("not set") << false;
}

void TstHost::benchmarkMarkerOnlyWhenAsked()
{
    // With VELMORA_BENCH=1 the program marks each step of its start on the monotonic clock, once and
    // in order, up to its first painted frame; each mark also carries the processor time used so far.
    // Without it, nothing.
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
        QTRY_VERIFY_WITH_TIMEOUT((err += host.readAllStandardError()).contains("VELMORA_BENCH first_frame"), 10000);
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
    const QList<QByteArray> expected { "main_entered", "application_ready", "app_loaded", "fonts_registered",
        "splash_built", "paint_started", "first_frame" };
    QCOMPARE(marks.size(), expected.size());
    double lastMs = double(before.tv_sec) * 1000.0 + double(before.tv_nsec) / 1e6;
    const double startedMs = lastMs;
    double lastCpuMs = 0;
    for (qsizetype i = 0; i < marks.size(); ++i) {
        const QList<QByteArray> parts = marks[i].split(' ');
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts[1], expected[i]);
        const double ms = parts[2].toDouble();
        const double cpuMs = parts[3].toDouble();
        QVERIFY2(ms >= lastMs && ms < startedMs + 20000, marks[i].constData());
        QVERIFY2(cpuMs >= lastCpuMs && cpuMs > 0, marks[i].constData());
        lastMs = ms;
        lastCpuMs = cpuMs;
    }
}

void TstHost::missingAppLibraryExitsWithMessage()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess host;
    QVERIFY(placeProgram(dir, QString(), host));
    host.start();
    QVERIFY(host.waitForFinished(15000));
    QCOMPARE(host.exitCode(), 1);
    const QString err = QString::fromUtf8(host.readAllStandardError());
    QVERIFY2(err.contains(u"libapp.so is missing"), qPrintable(err));
    QVERIFY(programWindows().isEmpty());
}

void TstHost::appLibraryOffersItsEntryAlone()
{
    // Every name the library exported would be looked up through the process's libraries each
    // time it loads (its own classes and data are bound when it is linked instead).
    QProcess nm;
    nm.start(QStringLiteral("nm"),
        { QStringLiteral("--dynamic"), QStringLiteral("--defined-only"),
            qEnvironmentVariable("VELMORA_BUILD_DIR") + u"/data/libapp.so"_qs });
    QVERIFY(nm.waitForFinished());
    QCOMPARE(nm.exitCode(), 0);
    QStringList names;
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 3)
            names << QString::fromLatin1(fields.at(2));
    }
    QCOMPARE(names, QStringList { u"velmora_app_entry"_qs });
}

bool TstHost::install()
{
    if (m_prefix)
        return m_installed;
    m_prefix.emplace();
    if (!m_prefix->isValid())
        return false;
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral("cmake"),
        { QStringLiteral("--install"), buildDir(), QStringLiteral("--prefix"), m_prefix->path() });
    m_installed
        = install.waitForFinished(120000) && install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
    m_installLog = install.readAll();
    return m_installed;
}

QString TstHost::installedProgramDir() const
{
    return QFileInfo(
        QFileInfo(m_prefix->filePath(QStringLiteral("bin/velmora_student_portal_new"))).canonicalFilePath())
        .absolutePath();
}

void TstHost::installedProgramRunsFromItsPrefix()
{
    QVERIFY2(install(), m_installLog.constData());
    const QTemporaryDir& prefix = *m_prefix;

    // Named by the program's desktop id, as desktops and software centres look them up, and both
    // accepted by the desktops' own validators.
    const QString id = qEnvironmentVariable("VELMORA_APP_ID");
    QVERIFY(id.count(u'.') >= 2);
    const QString entryPath = prefix.filePath(u"share/applications/%1.desktop"_qs.arg(id));
    const QString metainfoPath = prefix.filePath(u"share/metainfo/%1.metainfo.xml"_qs.arg(id));
    // desktop-file-validate prints only what it finds wrong; appstreamcli always reports, and
    // fails on errors and warnings.
    const auto validate = [](const QString& program, const QStringList& arguments, bool quiet) -> QString {
        QProcess validator;
        validator.setProcessChannelMode(QProcess::MergedChannels);
        validator.start(program, arguments);
        if (!validator.waitForFinished(60000) || validator.exitStatus() != QProcess::NormalExit)
            return program + u" did not run"_qs;
        const QString output = QString::fromUtf8(validator.readAll()).trimmed();
        return validator.exitCode() == 0 && (!quiet || output.isEmpty()) ? QString() : program + u": "_qs + output;
    };
    QString problems = validate(u"desktop-file-validate"_qs, { entryPath }, true);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
    problems = validate(u"appstreamcli"_qs, { u"validate"_qs, u"--no-net"_qs, u"--explain"_qs, metainfoPath }, false);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));

    // The menu entry starts the installed command and names an icon the theme holds.
    QFile entry(entryPath);
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    QString exec;
    QString icon;
    for (const QString& line : QString::fromUtf8(entry.readAll()).split(u'\n')) {
        if (line.startsWith(u"Exec="))
            exec = line.mid(5);
        else if (line.startsWith(u"Icon="))
            icon = line.mid(5);
    }
    QCOMPARE(exec, prefix.filePath(QStringLiteral("bin/velmora_student_portal_new")));
    QVERIFY(QFileInfo(exec).isExecutable());
    QVERIFY(!icon.isEmpty());
    for (const QString& file : { u"48x48/apps/%1.png"_qs, u"256x256/apps/%1.png"_qs, u"scalable/apps/%1.svg"_qs })
        QVERIFY2(QFile::exists(prefix.filePath(u"share/icons/hicolor/"_qs + file.arg(icon))), qPrintable(file));

    // Started by that command, with nothing of the build tree on its library path, it shows its
    // window with the app and platform libraries of the prefix.
    QProcess host;
    auto env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LD_LIBRARY_PATH"));
    host.setProcessEnvironment(env);
    host.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    host.start(exec, {});
    QVERIFY(host.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(programWindows().size(), 1, 20000);
    for (const char* library : { "/libapp.so", "/libvelmora_platform.so" }) {
        const QStringList files = mappedFiles(host.processId(), library);
        QCOMPARE(files.size(), 1);
        QVERIFY2(files.first().startsWith(prefix.path() + u'/'), qPrintable(files.first()));
    }
    QVERIFY(closeProgram(host, programWindows().first().id));
    QCOMPARE(host.exitCode(), 0);
}

void TstHost::onlyTheBuildTreeServesACameraPicture()
{
    // The camera lookup of the face pages, with the test picture set, in the module folder of the
    // program that ./run.sh starts (the build tree's) and of the installed one: the camera stand-in
    // is in the first alone, and the installed program has the computer's cameras whatever the
    // setting says.
    QVERIFY2(install(), m_installLog.constData());
    const QString standIn = u"libvelmora_camera_test_double.so"_qs;
    const QDir built(buildDir() + u"/data/modules"_qs);
    const QDir installed(installedProgramDir() + u"/data/modules"_qs);
    QVERIFY(QFile::exists(built.filePath(standIn)));
    QVERIFY(QFile::exists(installed.filePath(u"libvelmora_camera.so"_qs)));
    QVERIFY(!QFile::exists(installed.filePath(standIn)));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString picture = dir.filePath(u"camera.png"_qs);
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(picture));

    platform::ModuleLoader::setModuleDirectory(installed.path());
    const platform::Camera* cameras = platform::cameraComponent(picture);
    QVERIFY2(cameras, qPrintable(platform::ModuleLoader::lastError()));
    QCOMPARE(cameras->metaObject()->className(), "platform::QtCamera");

    platform::ModuleLoader::setModuleDirectory(built.path());
    const platform::Camera* standInCameras = platform::cameraComponent(picture);
    QVERIFY(standInCameras);
    QCOMPARE(standInCameras->metaObject()->className(), "platform::CameraTestDouble");
}

void TstHost::noVariableNamesWhoIsExemptFromACheck()
{
    // Who skips the face comparison or the device check is fixed when the program is built: no file
    // of the program reads an environment variable for it, in the build tree (what ./run.sh starts)
    // or installed. The tests' build of the same code reads both, so the names are there to find.
    QVERIFY2(install(), m_installLog.constData());
    const QList<QByteArray> names { "VELMORA_FACE_EXEMPT_EMAIL", "VELMORA_DIRECT_FACE_STUDENT_CODE" };
    const auto contents = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray testing = contents(buildDir() + u"/testing/libapp_testing.so"_qs);
    for (const QByteArray& name : names)
        QVERIFY2(testing.contains(name), name.constData());

    QStringList programFiles { buildDir() + u"/velmora_student_portal_new"_qs, buildDir() + u"/data/libapp.so"_qs };
    QDirIterator installed(installedProgramDir(), QDir::Files, QDirIterator::Subdirectories);
    while (installed.hasNext()) {
        const QString file = installed.next();
        if (!file.contains(u"/data/assets/"_qs))
            programFiles << file;
    }
    QVERIFY(programFiles.size() > 4);
    for (const QString& file : programFiles) {
        const QByteArray bytes = contents(file);
        QVERIFY2(!bytes.isEmpty(), qPrintable(file));
        for (const QByteArray& name : names)
            QVERIFY2(!bytes.contains(name), qPrintable(file + u": "_qs + QString::fromLatin1(name)));
    }
}

void TstHost::windowSystemCallsFollowEachNativeWindow()
{
    // Qt makes the main window's native window anew when the first web view joins it. The capture
    // exclusion and the title bar's theme go to each native window the main window has, the one it
    // has now last (on Linux the calls do nothing; the host's debug line names each window they were
    // made for).
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess host;
    QVERIFY(placeProgram(dir, qEnvironmentVariable("VELMORA_HOST_WEB_VIEW_APP"), host));
    auto env = host.processEnvironment();
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("velmora.host.debug=true"));
    host.setProcessEnvironment(env);
    host.start();
    QVERIFY(host.waitForStarted());
    QByteArray out;
    QByteArray err;
    QTRY_VERIFY_WITH_TIMEOUT((out += host.readAllStandardOutput()).contains("VIEW"), 30000);
    QVERIFY2(out.contains("WEB VIEW SHOWN"), out.constData());
    QTRY_COMPARE_WITH_TIMEOUT(programWindows().size(), 1, 20000);
    const quint32 window = programWindows().first().id;
    QTRY_VERIFY_WITH_TIMEOUT(
        hookedWindows(err += host.readAllStandardError()).value(1) != 0 && hookedWindows(err).last() == window, 20000);
    const QList<quint64> hooked = hookedWindows(err);
    QCOMPARE(QSet<quint64>(hooked.cbegin(), hooked.cend()).size(), hooked.size());

    QVERIFY2(closeProgram(host, window), qPrintable(stillRunning(host, window)));
    // What the program said names why it did not end well: a sanitizer's report from its first line,
    // else the program's last words.
    err += host.readAllStandardError();
    const qsizetype report = err.indexOf("==ERROR: ");
    QVERIFY2(host.exitCode() == 0, (report >= 0 ? err.mid(report, 3000) : err.right(3000)).constData());
}

QTEST_MAIN(TstHost)
#include "tst_host.moc"
