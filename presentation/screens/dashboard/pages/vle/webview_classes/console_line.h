#pragma once

#include <QString>

#include "core/models/browser/java_script_console_result.h"

// The levels a page's console line comes with.
enum class ConsoleMessageLevel { Error, Tip, Warning, Log, Debug };

// A page's console line with the colours and icon of its level.
JavaScriptConsoleResult consoleLine(ConsoleMessageLevel level, const QString& message);
