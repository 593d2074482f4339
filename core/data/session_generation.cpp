/*
 * Keeps one process-wide counter that SessionGuard compares with its saved copy.
 */
#include "core/data/session_generation.h"

namespace {
quint64 g_generation = 0;
}

quint64 SessionGeneration::current()
{
    return g_generation;
}

void SessionGeneration::advance()
{
    ++g_generation;
}
