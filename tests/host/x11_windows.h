#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

// Top-level windows of the X display, as a user's window list would show them.
struct X11Window {
    quint32 id = 0;
    QString title;
    QRect geometry;
    bool viewable = false;
};

QList<X11Window> x11TopLevelWindows();
// Asks a window to close the way a window manager's close button does (WM_DELETE_WINDOW). True
// once the server has handed the message to the window's program.
bool x11CloseWindow(quint32 id);
// The pictures a window offers the desktop as its icon (_NET_WM_ICON), one per size.
QList<QImage> x11WindowIcons(quint32 id);
