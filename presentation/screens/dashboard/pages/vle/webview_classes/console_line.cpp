/*
 * Turns a web console message into a styled line: consoleLevelOf translates the engine's level
 * into the app's own, and consoleLine picks the colours and icon for such a level. Neither calls
 * the other or keeps state between calls.
 */
#include "presentation/screens/dashboard/pages/vle/webview_classes/console_line.h"

#include "platform/modules/web_view.h"
#include "platform/ui/material_colors.h"
#include "platform/widgets/material_icons.h"

namespace {
const QColor kBlueAccent = QColor::fromRgba(0xFF448AFF);
const QColor kOrangeAccent = QColor::fromRgba(0xFFFFAB40);
const QColor kWarningBackground = QColor::fromRgba(0xFFFFFBE3);
}

ConsoleMessageLevel consoleLevelOf(platform::WebConsoleLevel level)
{
    switch (level) {
    case platform::WebConsoleLevel::Error:
        return ConsoleMessageLevel::Error;
    case platform::WebConsoleLevel::Warning:
        return ConsoleMessageLevel::Warning;
    case platform::WebConsoleLevel::Info:
        // Leaves the switch for the shared Log return; Tip and Debug never result from this
        // mapping.
        break;
    }
    return ConsoleMessageLevel::Log;
}

JavaScriptConsoleResult consoleLine(ConsoleMessageLevel level, const QString& message)
{
    JavaScriptConsoleResult line;
    line.message = message;
    // Defaults come first, so each case sets only what differs: a warning keeps black text but
    // replaces the background, while Log and Debug keep both colours and get no icon here.
    line.textColor = Qt::black;
    line.backgroundColor = Qt::transparent;
    switch (level) {
    case ConsoleMessageLevel::Error:
        line.textColor = platform::MaterialColors::red.color();
        line.icon = platform::MaterialIcons::reportProblem;
        line.iconColor = platform::MaterialColors::red.color();
        break;
    case ConsoleMessageLevel::Tip:
        line.textColor = platform::MaterialColors::blue.color();
        line.icon = platform::MaterialIcons::info;
        line.iconColor = kBlueAccent;
        break;
    case ConsoleMessageLevel::Warning:
        line.icon = platform::MaterialIcons::reportProblem;
        line.iconColor = kOrangeAccent;
        line.backgroundColor = kWarningBackground;
        break;
    case ConsoleMessageLevel::Log:
    case ConsoleMessageLevel::Debug:
        break;
    }
    return line;
}
