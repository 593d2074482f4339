#include "window_system.h"

#include <QWidget>

#include <cstdio>
#include <io.h>
#include <windows.h>
#include <dwmapi.h>
#include <objbase.h>

namespace windowsystem {

void attachConsole()
{
    if (AttachConsole(ATTACH_PARENT_PROCESS) || !IsDebuggerPresent())
        return;
    if (!AllocConsole())
        return;
    FILE* unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout))
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr))
        _dup2(_fileno(stdout), 2);
}

void initializeCom()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}
void uninitializeCom()
{
    CoUninitialize();
}

void excludeFromCapture(QWidget* window)
{
    SetWindowDisplayAffinity(reinterpret_cast<HWND>(window->winId()), 0x11);
}

void applySystemTheme(QWidget* window)
{
    DWORD light = 1;
    DWORD size = sizeof(light);
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
            L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size)
        != ERROR_SUCCESS)
        return;
    BOOL dark = light == 0;
    DwmSetWindowAttribute(reinterpret_cast<HWND>(window->winId()), 20, &dark, sizeof(dark));
}

}
