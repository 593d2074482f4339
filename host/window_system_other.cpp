#include "window_system.h"

#include <fontconfig/fontconfig.h>

#include <thread>

// Linux and other desktops: the terminal is already the console, there is no COM, the window
// manager draws the title bar in the desktop's own theme, and neither X11 nor Wayland has a call
// that keeps a window out of screen captures. Fonts are found through fontconfig, whose
// configuration (dozens of files) is read once per process.
namespace windowsystem {

struct FontConfigurationReader::Reading {
    // FcInit() reads the configuration and the font caches into fontconfig's one process-wide
    // configuration, which the toolkit then uses as it is; a second caller waits for nothing, it
    // finds the configuration in place (or, racing, reads it again and keeps one).
    std::thread thread { [] { FcInit(); } };
};

FontConfigurationReader::FontConfigurationReader()
    : m_reading(std::make_unique<Reading>())
{ }

FontConfigurationReader::~FontConfigurationReader()
{
    wait();
}

void FontConfigurationReader::wait()
{
    if (m_reading->thread.joinable())
        m_reading->thread.join();
}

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
NativeMessage handleNativeMessage(std::uintptr_t, const char*, const void*)
{
    return NativeMessage::Other;
}

}
