#pragma once

class QWidget;

// Calls that only mean something on Windows: the console of the parent process, COM, the title
// bar's theme and exclusion from screen capture. Elsewhere they are documented no-ops.
namespace windowsystem {

// Attaches to the parent's console, or opens one under a debugger.
void attachConsole();
void initializeCom();
void uninitializeCom();
// Keeps the window out of screen captures and recordings.
void excludeFromCapture(QWidget* window);
// Follows the system's light or dark title bar.
void applySystemTheme(QWidget* window);

}
