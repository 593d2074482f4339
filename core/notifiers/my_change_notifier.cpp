/*
 * Keeps one process-wide generation number that advance() raises and current() reads.
 */
#include "core/notifiers/my_change_notifier.h"

namespace {
quint64 g_generation = 0;
}

SessionDataHolder::~SessionDataHolder() = default;

quint64 SessionGeneration::current()
{
    return g_generation;
}
void SessionGeneration::advance()
{
    ++g_generation;
}
