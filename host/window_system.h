#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Calls that only mean something on Windows: the console of the parent process, COM, the command
// line as the system keeps it, the title bar's theme and exclusion from screen capture. Elsewhere
// they are documented no-ops. Nothing here needs Qt: windows are passed by their native handle
// (what QWidget::winId() gives).
namespace windowsystem {

// Attaches to the parent's console, or without one, under a debugger, opens a console of its own;
// either way the standard output and error streams that lead nowhere then go to that console.
void attachConsole();
// COM for this thread as a single-threaded apartment, before anything else (the toolkit, the web
// engine) initialises it otherwise.
void initializeCom();
void uninitializeCom();

// Every argument after the program's own path, as UTF-8, in order. On Windows they come from the
// process's wide command line with the system's splitting rules (argc and argv are not used), and
// an argument that cannot be converted to UTF-8 arrives as an empty text in its place.
std::vector<std::string> commandLineArguments(int argc, char* argv[]);

enum class CaptureExclusion {
    Applied, // screenshots and recordings show nothing of the window
    Refused, // the system does not offer it (Windows 10 before version 2004)
    Unavailable, // no such call on this system
};
// Keeps the window out of screen captures and recordings.
CaptureExclusion excludeFromCapture(std::uintptr_t window);

// Sets the title bar to the system's light or dark app mode; leaves it alone when the setting
// cannot be read.
void applySystemTheme(std::uintptr_t window);

// Reads the desktop's font configuration on a thread of its own, from construction on, while the
// toolkit starts: the first text the app draws needs it, and reading it is a sizeable share of the
// start. wait() returns once it has been read (at once where the system keeps no such
// configuration, as on Windows). Neither changes what the toolkit finds.
class FontConfigurationReader {
public:
    FontConfigurationReader();
    ~FontConfigurationReader();
    FontConfigurationReader(const FontConfigurationReader&) = delete;
    FontConfigurationReader& operator=(const FontConfigurationReader&) = delete;

    void wait();

private:
    struct Reading;
    std::unique_ptr<Reading> m_reading;
};

// What a native message of the main window told beyond what handleNativeMessage() did with it.
enum class NativeMessage {
    Other,
    // A font was installed on the system or removed from it (WM_FONTCHANGE). The toolkit does not
    // notice by itself: it reads the system's fonts once.
    SystemFontsChanged,
};
// Offered every native message of the application (from a QAbstractNativeEventFilter, whose event
// type and message it takes) with the main window's current native handle: applies the title-bar
// theme again to `window` when the system's colours change, and says when the system's fonts
// changed. Never consumes a message.
NativeMessage handleNativeMessage(std::uintptr_t window, const char* eventType, const void* message);

}
