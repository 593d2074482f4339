#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

// Walks a screen with the keyboard as a person would, and at each stop reads the screen
// (screen_capture) to check what that person sees.
namespace focuswalk {

struct Walk {
    QList<QPointer<QWidget>> stops; // in the order Tab reached them
    QStringList problems; // one line per stop that fails a check; empty when all hold

    // The object names of the stops (or of their nearest named ancestor), for a failure message.
    QStringList names() const;
    // Whether a stop is the widget named `name` or lies inside it (an input's editor in its field).
    bool reached(const QString& name) const;
};

// Presses Tab (Shift+Tab when `backwards`) from where the focus is until it comes back to the
// first stop, or `maxStops` were reached, and checks at every stop that:
// - some control has the focus, and it lies inside `within` (the current screen or the dialog
//   that is up);
// - it is visible: shown, not clipped away by a scroll area, nothing stacked over it;
// - it is marked: around its edge the picture with the focus differs from the picture with the
//   focus taken away, by at least 3:1 in contrast along much of the edge.
// The window must be shown and active.
Walk walk(QWidget* within, int maxStops = 60, bool backwards = false);

// Checks one stop as walk() does: the focused control inside `within`, visible and marked. Empty
// when it holds, else why not.
QString checkFocused(QWidget* within);

// The contrast ratio of two colours by their relative luminance (1 to 21).
double contrast(QRgb a, QRgb b);

}
