#include "window_system.h"

// Linux and other desktops: the terminal is already the console, there is no COM, the window
// manager draws the title bar in the desktop's own theme, and no portable call excludes a window
// from screen capture.
namespace windowsystem {

void attachConsole() { }
void initializeCom() { }
void uninitializeCom() { }
void excludeFromCapture(QWidget*) { }
void applySystemTheme(QWidget*) { }

}
