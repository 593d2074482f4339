// Built by the cross-compile check alone: the app library's entry as the app declares it, which
// the check's DLL must export by name.
#include "platform/engine/app_entry.h"

VELMORA_EXPORT_APP_ENTRY
{
    return engine ? 0 : 1;
}
