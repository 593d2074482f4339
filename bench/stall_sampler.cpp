/*
 * Records the call stacks of a thread whose event loop is held up. start() sets a heartbeat timer
 * on the calling thread and a watchdog thread beside it; when the beat grows too old, the watchdog
 * signals the first thread, and the handler there fills a slot in a global array. stop() ends both
 * and only then turns raw addresses into names, as that work does not belong in a signal handler.
 * stalls() and describe() work on those finished samples. The slots and the target thread are
 * globals, so only one sampler may run at a time.
 */
#include "stall_sampler.h"

#include <QFileInfo>
#include <QHash>
#include <QTimer>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <memory>

#include "bench_support.h"

namespace {

constexpr int kMaxFrames = 96;
// At one sample every 5 ms this covers 200 seconds of stalled time; samples beyond it are dropped.
constexpr int kSlots = 40000;

struct Slot {
    double atMs;
    double cpuMs; // the GUI thread's processor time so far
    int count;
    void* frames[kMaxFrames];
};

// What the signal handler writes to: made before the first signal, read after the last.
Slot* g_slots = nullptr;
std::atomic<int> g_used { 0 };
std::atomic<qint64> g_lastBeatUs { 0 };
pthread_t g_gui {};

// A function, not a constant, because SIGRTMIN is a value the C library gives at run time.
int sampleSignal()
{
    return SIGRTMIN + 5;
}

qint64 nowUs()
{
    return qint64(bench::monotonicMs() * 1000.0);
}

// Runs on the interrupted thread, possibly in the middle of an allocation, so it writes only to
// memory made beforehand.
void onSampleSignal(int)
{
    // The counter goes on rising when the slots are full, which is why stop() limits it to kSlots
    // before reading.
    const int i = g_used.fetch_add(1);
    if (i >= kSlots)
        return;
    Slot& slot = g_slots[i];
    slot.atMs = bench::monotonicMs();
    timespec cpu {};
    // The handler runs on the GUI thread itself, so the calling thread's clock is the one wanted.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    slot.cpuMs = double(cpu.tv_sec) * 1000.0 + double(cpu.tv_nsec) / 1e6;
    slot.count = backtrace(slot.frames, kMaxFrames);
}

enum class Origin { Ours, Qt, Other };

// A function's name without its parameters; the library and offset where it has no name.
QString symbolOf(void* address, Origin* origin)
{
    Dl_info info {};
    *origin = Origin::Other;
    if (dladdr(address, &info) == 0 || !info.dli_fname)
        return QStringLiteral("0x%1").arg(quintptr(address), 0, 16);
    const QString library = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
    if (library.startsWith(QLatin1String("libapp")) || library.startsWith(QLatin1String("libvelmora")))
        *origin = Origin::Ours;
    else if (library.startsWith(QLatin1String("libQt6")) || library.startsWith(QLatin1String("libqxcb")))
        *origin = Origin::Qt;
    if (!info.dli_sname)
        return QStringLiteral("%1+0x%2").arg(library).arg(quintptr(address) - quintptr(info.dli_fbase), 0, 16);
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status), &std::free);
    QString name = QString::fromLocal8Bit(status == 0 && demangled ? demangled.get() : info.dli_sname);
    // Only a parenthesis outside template brackets starts the parameters: "Foo<void
    // (int)>::run(int)" becomes "Foo<void (int)>::run". One at position 0 is passed over, as in
    // "(anonymous namespace)::f(int)".
    int depth = 0;
    for (int i = 0; i < name.size(); ++i) {
        const QChar ch = name.at(i);
        if (ch == u'<')
            ++depth;
        else if (ch == u'>')
            --depth;
        else if (ch == u'(' && depth == 0 && i > 0) {
            name.truncate(i);
            break;
        }
    }
    if (name.size() > 110)
        name = name.left(107) + QLatin1String("...");
    return name;
}

}

StallSampler::StallSampler(int thresholdMs, int everyMs)
    : m_thresholdMs(thresholdMs)
    , m_everyMs(everyMs)
{ }

StallSampler::~StallSampler()
{
    stop();
}

void StallSampler::start()
{
    if (!g_slots)
        g_slots = new Slot[kSlots];
    g_used = 0;
    // The thread that calls start() is the one sampled, and its event loop must drive the timer
    // below.
    g_gui = pthread_self();
    // The unwinder loads itself on its first call, which a signal handler must not be the one to do.
    void* warm[4];
    backtrace(warm, 4);
    struct sigaction action { };
    action.sa_handler = onSampleSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(sampleSignal(), &action, nullptr);

    // A fresh beat is needed before the watchdog starts, or the old value would pass for a stall
    // at once.
    g_lastBeatUs = nowUs();
    m_beat = new QTimer;
    m_beat->setTimerType(Qt::PreciseTimer);
    m_beat->setInterval(m_everyMs);
    QObject::connect(m_beat, &QTimer::timeout, [] { g_lastBeatUs = nowUs(); });
    m_beat->start();
    // Set before the thread is made, since watch() returns as soon as it finds this false.
    m_running = true;
    m_watchdog = std::thread([this] { watch(); });
}

void StallSampler::watch()
{
    while (m_running) {
        std::this_thread::sleep_for(std::chrono::milliseconds(m_everyMs));
        // Signals repeat on each round while the beat stays old: with 50 and 5 ms, a block of 120
        // ms gives at most about 14 samples.
        if (nowUs() - g_lastBeatUs > qint64(m_thresholdMs) * 1000)
            pthread_kill(g_gui, sampleSignal());
    }
}

void StallSampler::stop()
{
    // The exchange lets a second call, such as the destructor's after an explicit stop(), return
    // without joining again.
    if (!m_running.exchange(false))
        return;
    m_watchdog.join();
    delete m_beat;
    m_beat = nullptr;
    // The watchdog is joined by now, so no new signal is sent. Ignoring the signal, rather than
    // restoring its default action, matters because that default would end the process.
    signal(sampleSignal(), SIG_IGN);
    const int used = std::min(g_used.load(), kSlots);
    // Stacks of one stall share most of their addresses, so each distinct address is looked up
    // just once.
    QHash<void*, std::pair<QString, Origin>> names;
    for (int i = 0; i < used; ++i) {
        Sample sample { g_slots[i].atMs, g_slots[i].cpuMs, {} };
        // The handler's own frame and the signal's return into the kernel come first.
        for (int f = 2; f < g_slots[i].count; ++f) {
            void* address = g_slots[i].frames[f];
            auto it = names.find(address);
            if (it == names.end()) {
                Origin origin = Origin::Other;
                const QString name = symbolOf(address, &origin);
                it = names.insert(address, { name, origin });
            }
            const char* mark = it->second == Origin::Ours ? "* " : it->second == Origin::Qt ? "q " : "  ";
            sample.frames << QLatin1String(mark) + it->first;
        }
        m_samples << sample;
    }
}

QList<StallSampler::Stall> StallSampler::stalls() const
{
    QList<Stall> out;
    for (const Sample& sample : m_samples) {
        // A gap of more than four periods (20 ms at the default) opens a new stall. Its start is
        // set back by the threshold, since sampling begins only once the beat is that old: a first
        // sample at 1055 ms gives a start of 1005 ms.
        if (out.isEmpty() || sample.atMs - out.last().endMs > 4.0 * m_everyMs)
            out << Stall { sample.atMs - m_thresholdMs, sample.atMs, {} };
        out.last().endMs = sample.atMs;
        out.last().samples << sample;
    }
    return out;
}

QStringList StallSampler::describe(const Stall& stall, int stacks, int depth)
{
    // A stack's key: its innermost frames (what the thread was doing), then from the innermost
    // frame of ours ("*"; of Qt's, "q", where none of ours is there) outward (why it was doing it).
    QHash<QString, int> counts;
    // Holds the keys in order of first appearance, which the stable sort keeps between stacks of
    // equal count.
    QStringList order;
    for (const Sample& sample : stall.samples) {
        QStringList key = sample.frames.mid(0, 4);
        qsizetype anchor = -1;
        // The first four frames are in the key already, so the search begins after them. The pass
        // for "q" finds nothing to do when the first pass has set the anchor.
        for (const char* mark : { "* ", "q " }) {
            for (qsizetype i = 4; i < sample.frames.size() && anchor < 0; ++i)
                if (sample.frames.at(i).startsWith(QLatin1String(mark)))
                    anchor = i;
        }
        if (anchor >= 0)
            key << sample.frames.mid(anchor, depth);
        const QString joined = key.join(u'\n');
        if (!counts.contains(joined))
            order << joined;
        ++counts[joined];
    }
    std::stable_sort(order.begin(), order.end(),
        [&counts](const QString& a, const QString& b) { return counts.value(a) > counts.value(b); });
    QStringList lines;
    for (int i = 0; i < std::min(stacks, int(order.size())); ++i) {
        lines << QStringLiteral("    %1 of %2 samples:").arg(counts.value(order.at(i))).arg(stall.samples.size());
        const QStringList frames = order.at(i).split(u'\n');
        for (int f = 0; f < frames.size(); ++f)
            lines << QStringLiteral("      %1%2")
                         .arg(f == 4 ? QStringLiteral("... ") : QStringLiteral("    "), frames.at(f));
    }
    return lines;
}
