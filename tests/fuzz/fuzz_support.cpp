/*
 * Keeps the list of fuzz targets, filled as the program starts, and turns a broken property into
 * an abort or an exception.
 */
#include "fuzz_target.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {
QList<Target>& registry()
{
    // Built on first use, because targets register from static initialisers, whose order across
    // files is not fixed.
    static QList<Target> list;
    return list;
}
}

int registerTarget(const Target& target)
{
    registry().append(target);
    return int(registry().size());
}

const QList<Target>& targets()
{
    return registry();
}

void fail(const char* file, int line, const QString& what)
{
    const QString text = QStringLiteral("%1:%2: %3").arg(QString::fromUtf8(file)).arg(line).arg(what);
#ifdef VELMORA_FUZZING
    std::fprintf(stderr, "property broken: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    std::abort();
#else
    throw Failure(text.toStdString());
#endif
}

}
