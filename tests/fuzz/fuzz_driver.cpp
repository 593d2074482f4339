// The entry points libFuzzer calls, for a program that holds exactly one target.
#include "fuzz_target.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const fuzz::Target* theTarget = nullptr;

// A home, caches and runtime folder of this run only; no secret service and no display, so that
// nothing of the user's is read or written and protected storage answers from memory at once.
std::unique_ptr<QTemporaryDir> isolate()
{
    // In memory where the system has it: the preference store syncs every write to its disk.
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    auto dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/velmora-fuzz-XXXXXX"));
    if (!dir->isValid())
        return nullptr;
    const QByteArray root = QFile::encodeName(dir->path());
    QDir(dir->path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(dir->path() + QStringLiteral("/runtime"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + root + "/no-bus");
    qputenv("DISPLAY", "");
    qputenv("XDG_CURRENT_DESKTOP", "");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Millions of inputs: the program's debug lines and warnings would be most of the run's time.
    if (qEnvironmentVariableIsEmpty("VELMORA_FUZZ_LOG"))
        qputenv("QT_LOGGING_RULES", "*.debug=false;*.info=false;*.warning=false");
    return dir;
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (fuzz::targets().size() != 1) {
        std::fprintf(stderr, "a fuzzer program holds exactly one target\n");
        std::abort();
    }
    static std::unique_ptr<QTemporaryDir> home = isolate();
    if (!home) {
        std::fprintf(stderr, "no temporary folder for the run\n");
        std::abort();
    }
    static int argc = 1;
    static char name[] = "velmora_fuzz";
    static char* argv[] = { name, nullptr };
    // Never destroyed: the targets' objects live as long as the process, and Qt's end-of-process
    // order is no part of what is fuzzed.
    static QApplication* app = new QApplication(argc, argv);
    Q_UNUSED(app);
    QCoreApplication::setApplicationName(QString::fromUtf8(fuzz::targets().first().name));
    theTarget = &fuzz::targets().first();
    if (theTarget->setUp)
        theTarget->setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    theTarget->run(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
