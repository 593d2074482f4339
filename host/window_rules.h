#pragma once

#include <cstdint>
#include <optional>

// What the native main window is computed from, kept apart from the calls that apply it so that it
// needs no window system (and no Qt) to check.
namespace windowsystem {

// Screen pixels per inch at which logical pixels and device pixels are the same.
inline constexpr int kBaseDpi = 96;

struct WindowRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const WindowRect&, const WindowRect&) = default;
};

// A rectangle of logical pixels in device pixels of a monitor with `dpi` dots per inch: each value
// times dpi / 96, truncated toward zero. Qt scales the main window the same way for its monitor.
constexpr WindowRect scaleToDpi(const WindowRect& logical, int dpi)
{
    // In 64 bits, so that no size of any monitor overflows before the division.
    const auto scale = [dpi](int value) { return int(std::int64_t(value) * dpi / kBaseDpi); };
    return { scale(logical.left), scale(logical.top), scale(logical.width), scale(logical.height) };
}

// Whether the title bar is to be dark, from the user's "AppsUseLightTheme" setting: 0 asks for dark
// apps, any other value for light ones. Without a readable value the title bar is left as the system
// draws it (nullopt).
constexpr std::optional<bool> darkTitleBar(std::optional<std::uint32_t> appsUseLightTheme)
{
    if (!appsUseLightTheme)
        return std::nullopt;
    return *appsUseLightTheme == 0;
}

}
