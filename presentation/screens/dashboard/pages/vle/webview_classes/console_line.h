#pragma once

#include <QString>

#include "core/models/browser/java_script_console_result.h"

namespace platform {
enum class WebConsoleLevel;
}

// The levels a page's console line comes with.
enum class ConsoleMessageLevel { Error, Tip, Warning, Log, Debug };

// The level of a line of the web engine's console: an error, a warning, else a log line.
ConsoleMessageLevel consoleLevelOf(platform::WebConsoleLevel level);

// A page's console line with the colours and icon of its level.
JavaScriptConsoleResult consoleLine(ConsoleMessageLevel level, const QString& message);
