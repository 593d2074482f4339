#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <thread>

class QTimer;

// Finds where the GUI thread is while it does not answer. A timer on the GUI thread notes the time
// every few milliseconds; a watchdog thread that finds that note older than a threshold interrupts
// the GUI thread with a signal, whose handler records the thread's call stack. Busy or blocked
// (a file read, a library being mapped, a lock) alike: the stack says where.
class StallSampler {
public:
    struct Sample {
        double atMs; // CLOCK_MONOTONIC
        double cpuMs; // the GUI thread's processor time so far
        QStringList frames; // innermost first, symbolised
    };
    // Samples that follow each other closely: one stall.
    struct Stall {
        double startMs;
        double endMs;
        QList<Sample> samples;
        // The GUI thread's processor time between the first sample and the last: a stall that
        // spent little of its length on the processor waited (for a file, another process or
        // thread, or a processor of a busy machine).
        double cpuMs() const { return samples.isEmpty() ? 0 : samples.last().cpuMs - samples.first().cpuMs; }
    };

    // Call on the GUI thread.
    StallSampler(int thresholdMs = 50, int everyMs = 5);
    ~StallSampler();
    StallSampler(const StallSampler&) = delete;
    StallSampler& operator=(const StallSampler&) = delete;

    void start();
    void stop();
    QList<Stall> stalls() const;
    // The stall's stacks, the most frequent first, as lines of text (at most `stacks` of them,
    // `depth` frames each from the outermost frame of ours or Qt's that they share downward).
    static QStringList describe(const Stall& stall, int stacks = 3, int depth = 14);

private:
    void watch();

    int m_thresholdMs;
    int m_everyMs;
    QTimer* m_beat = nullptr;
    std::thread m_watchdog;
    std::atomic<bool> m_running { false };
    QList<Sample> m_samples;
};
