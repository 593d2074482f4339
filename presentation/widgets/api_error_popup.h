#pragma once

#include <QString>

#include "platform/ui/alert_dialog.h"
#include "platform/ui/dialog_route.h"

// The API client's error popup: an alert with a title, the message and one "OK" (object name
// "apiErrorPopupOk") over a dimmed barrier that neither a tap nor Escape dismisses. "OK" does not
// close it by itself: its owner listens to AlertDialog::triggered and closes the overlay once done.
// The overlay is the widget of an overlay route of the root navigator.
platform::DialogOverlay* createApiErrorPopup(const QString& title, const QString& message);

// The popup's card inside an overlay made by createApiErrorPopup, or nullptr for any other widget.
platform::AlertDialog* apiErrorPopupCard(const platform::DialogOverlay* overlay);
