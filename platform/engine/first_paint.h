#pragma once

#include <functional>

class QWidget;

namespace platform {

// Calls `started` when the first paint pass of `window` begins (at whichever of its widgets paints
// first: the app's widgets cover the window) and `done` once that pass and its flush have run, both
// on the GUI thread and once. Either may be empty. Nothing is called if the window goes first.
void watchFirstPaint(QWidget* window, std::function<void()> started, std::function<void()> done);

}
