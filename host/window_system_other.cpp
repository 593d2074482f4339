#include "window_system.h"

// Linux and other desktops: the terminal is already the console, there is no COM, the window
// manager draws the title bar in the desktop's own theme, and neither X11 nor Wayland has a call
// that keeps a window out of screen captures.
namespace windowsystem {

void attachConsole() { }
void initializeCom() { }
void uninitializeCom() { }

std::vector<std::string> commandLineArguments(int argc, char* argv[])
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

CaptureExclusion excludeFromCapture(std::uintptr_t)
{
    return CaptureExclusion::Unavailable;
}

void applySystemTheme(std::uintptr_t) { }
void handleNativeMessage(std::uintptr_t, const char*, const void*) { }

}
