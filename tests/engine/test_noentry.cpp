/*
 * Exports one C function that is not the app entry.
 */
#include "platform/engine/symbol_export.h"

extern "C" VELMORA_SYMBOL_EXPORT int something_else()
{
    return 1;
}
