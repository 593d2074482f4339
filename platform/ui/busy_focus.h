#pragma once

#include <QWidget>

namespace platform {

// Work in progress never moves the focus. `control` (a button, or the row of buttons that holds
// it) hides while its work runs and `standIn` (a progress indicator) shows in its place: when the
// focus was inside `control` as it hid, the stand-in has it meanwhile (it does nothing on Enter and
// shows the focus mark), instead of Qt handing it to the next field (which would then take the
// student's typing); when `control` shows again, the focus goes back to the control that had it,
// unless the student has moved it elsewhere in the meantime. Lives as long as `control`.
void keepFocusWhileBusy(QWidget* control, QWidget* standIn);

}
