/*
 * Reads memory figures from /proc, waits with the event loop running, and combines both to measure
 * another program. runOutside starts the program, gathers its stderr through waitFor until the
 * wanted mark appears, parses the marks, lets it settle, then takes its PSS and kills it. Its
 * start time and the marks use the same monotonic clock, so they can be subtracted across
 * processes.
 */
#include "bench_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <ctime>

using namespace Qt::StringLiterals;

namespace bench {

namespace {

double pssOfFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The colon keeps out lines such as `Pss_Anon:`; `Pss:   2048 kB` simplifies to three words
    // and gives 2048 / 1024 = 2 MB.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("Pss:"))
            return line.simplified().split(' ').value(1).toDouble() / 1024.0;
    return 0;
}

}

double pssMb(qint64 pid)
{
    return pssOfFile(u"/proc/%1/smaps_rollup"_s.arg(pid));
}

double ownPssMb()
{
    return pssOfFile(u"/proc/self/smaps_rollup"_s);
}

double treePssMb(qint64 pid)
{
    // The engine starts its processes from threads other than the main one, so children are
    // found by their parent id rather than by the main thread's list of children.
    double total = pssMb(pid);
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 child = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(u"/proc/%1/stat"_s.arg(child));
        // A process may end between the listing and this read; it is then left out.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // "pid (name) state ppid ...": the name may hold spaces, so read after its ")".
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // Field 0 is the state and field 1 the parent id: `41 (a b) S 7 ...` counts towards pid 7,
        // along with the descendants of 41.
        if (fields.size() > 1 && fields.at(1).toLongLong() == pid)
            total += treePssMb(child);
    }
    return total;
}

double monotonicMs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

Outside runOutside(const QString& program, const QStringList& args, const QByteArray& drawnMark, Processes pss)
{
    Outside out;
    QProcess p;
    QByteArray err;
    out.start = monotonicMs();
    p.start(program, args);
    if (!p.waitForStarted(5000))
        return out;
    waitFor([&] {
        // Added to what came before, so a mark split over two reads is still found.
        err += p.readAllStandardError();
        return err.contains(drawnMark);
    });
    for (const QByteArray& line : err.split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 3 && parts[0] == "VELMORA_BENCH") {
            if (parts[1] == "window_shown" || parts[1] == "first_frame")
                out.shown = parts[2].toDouble();
            if (parts[1] == drawnMark)
                out.drawn = parts[2].toDouble();
        }
    }
    settle(2000);
    // Read before the kill, as the /proc figures go with the process.
    out.pss = pss == Processes::WithChildren ? treePssMb(p.processId()) : pssMb(p.processId());
    p.kill();
    p.waitForFinished(5000);
    return out;
}

}
