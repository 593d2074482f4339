#pragma once

#include "platform/engine/symbol_export.h"

// The one C entry the app library exports. The engine resolves it by name and calls it with the
// running engine; a non-zero result means the app could not start.
namespace platform {
class Engine;
}

#define VELMORA_APP_ENTRY_NAME "velmora_app_entry"

extern "C" {
using VelmoraAppEntry = int (*)(platform::Engine* engine);
}

#define VELMORA_EXPORT_APP_ENTRY extern "C" VELMORA_SYMBOL_EXPORT int velmora_app_entry(platform::Engine* engine)
