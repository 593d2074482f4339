#pragma once

// What the benchmark programs share: memory figures from /proc, a monotonic clock that other
// processes' marks can be compared with, and running a yardstick program until it marks a point.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace bench {

// PSS of process `pid` in MB (0 when it cannot be read).
double pssMb(qint64 pid);
// PSS of this process in MB.
double ownPssMb();
// PSS of `pid` and of every process below it (a web engine's renderer and GPU processes), in MB.
double treePssMb(qint64 pid);

// CLOCK_MONOTONIC in milliseconds: the clock of the programs' "VELMORA_BENCH <mark> <ms>" lines.
double monotonicMs();

// Runs the event loop for `ms` milliseconds.
void settle(int ms);
// Runs the event loop until `done` holds or `ms` milliseconds pass; gives `done`'s last answer.
bool waitFor(const std::function<bool()>& done, int ms = 30000);

// A yardstick program's marks (its window shown or first frame, and the mark it was run for) and its
// PSS two seconds after that mark.
struct Outside {
    std::optional<double> start, shown, drawn;
    double pss = 0;
};

enum class Processes { Own, WithChildren };

// Runs `program args` until it writes `drawnMark` (at most 30 s), then reads its marks and its
// settled PSS and ends it. The event loop keeps running meanwhile, so a backend served by this
// process answers it.
Outside runOutside(const QString& program, const QStringList& args, const QByteArray& drawnMark,
    Processes pss = Processes::WithChildren);

}
