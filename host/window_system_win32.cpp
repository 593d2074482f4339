#include "window_system.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <dwmapi.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <io.h>
#include <ios>
#include <optional>

#include "window_rules.h"

namespace windowsystem {

namespace {

// Window display affinity that keeps a window out of every capture (WDA_EXCLUDEFROMCAPTURE).
constexpr DWORD kExcludeFromCapture = 0x11;
// DWM window attribute that switches the title bar to its dark form (DWMWA_USE_IMMERSIVE_DARK_MODE).
constexpr DWORD kImmersiveDarkMode = 20;
constexpr const wchar_t* kPersonalizeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
// Qt's event type of a window message handed to native event filters (a MSG).
constexpr const char* kWindowsMessage = "windows_generic_MSG";

HWND toHwnd(std::uintptr_t window)
{
    return reinterpret_cast<HWND>(window);
}

// Points the standard output and error streams that lead nowhere at the console the process now
// has. A program of the GUI subsystem starts with both unconnected; one started with its output
// sent to a file or a pipe keeps it going there.
void connectStandardStreams()
{
    FILE* unused = nullptr;
    if (_fileno(stdout) < 0 && freopen_s(&unused, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (_fileno(stderr) < 0 && freopen_s(&unused, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    // The C++ streams follow the reopened C streams again. Qt's own output goes through the C
    // streams, so it needs nothing more.
    std::ios::sync_with_stdio();
}

// A console of our own, for a start under a debugger that has none to give.
void openDebugConsole()
{
    if (!AllocConsole())
        return;
    connectStandardStreams();
}

// Empty when the text is empty or holds what UTF-8 cannot carry (an unpaired surrogate).
std::string toUtf8(const wchar_t* text)
{
    if (!text)
        return {};
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    // The length counts the terminating zero; 0 means the text cannot be converted.
    if (length <= 1)
        return {};
    std::string out(std::size_t(length), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, out.data(), length, nullptr, nullptr) != length)
        return {};
    out.resize(std::size_t(length) - 1);
    return out;
}

std::optional<std::uint32_t> appsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size)
        != ERROR_SUCCESS)
        return std::nullopt;
    return std::uint32_t(value);
}

}

void attachConsole()
{
    // Started from a console: what the program writes goes there.
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        connectStandardStreams();
        return;
    }
    if (IsDebuggerPresent())
        openDebugConsole();
}

void initializeCom()
{
    // Already initialised (S_FALSE) or in another apartment: nothing this program can change.
    (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

void uninitializeCom()
{
    CoUninitialize();
}

std::vector<std::string> commandLineArguments(int, char*[])
{
    // The narrow argv of a Windows program is in the ANSI code page and loses what it cannot show.
    int count = 0;
    LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!list)
        return {};
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(toUtf8(list[i]));
    LocalFree(list);
    return arguments;
}

// Windows keeps no font configuration for the program to read: the system's font service
// answers when the toolkit asks.
struct FontConfigurationReader::Reading { };

FontConfigurationReader::FontConfigurationReader() = default;

FontConfigurationReader::~FontConfigurationReader() = default;

void FontConfigurationReader::wait() { }

CaptureExclusion excludeFromCapture(std::uintptr_t window)
{
    return SetWindowDisplayAffinity(toHwnd(window), kExcludeFromCapture) ? CaptureExclusion::Applied
                                                                         : CaptureExclusion::Refused;
}

void applySystemTheme(std::uintptr_t window)
{
    const std::optional<bool> dark = darkTitleBar(appsUseLightTheme());
    if (!dark)
        return;
    const BOOL value = *dark ? TRUE : FALSE;
    DwmSetWindowAttribute(toHwnd(window), kImmersiveDarkMode, &value, sizeof(value));
}

NativeMessage handleNativeMessage(std::uintptr_t window, const char* eventType, const void* message)
{
    if (!eventType || !message || std::strcmp(eventType, kWindowsMessage) != 0)
        return NativeMessage::Other;
    // Sent to every top-level window, Qt's hidden ones included: the main window's copy counts.
    const auto* msg = static_cast<const MSG*>(message);
    if (msg->hwnd != toHwnd(window))
        return NativeMessage::Other;
    switch (msg->message) {
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        applySystemTheme(window);
        break;
    case WM_FONTCHANGE:
        // Qt's Windows plugin passes this one by: its font database keeps the fonts it read first.
        return NativeMessage::SystemFontsChanged;
    default:
        break;
    }
    return NativeMessage::Other;
}

}
