/*
 * Fills snack bar options with the caller's text and a red background, then shows the bar for the
 * given widget.
 */
#include "presentation/screens/face_register_verification/face_settings_bar.h"

#include <QString>

#include "platform/ui/material_colors.h"
#include "platform/ui/snack_bar.h"

void showFaceSettingsFailure(const QWidget* context, const QString& text)
{
    platform::SnackBarOptions options;
    options.message = text;
    options.background = platform::MaterialColors::red;
    platform::SnackBar::show(context, options);
}
