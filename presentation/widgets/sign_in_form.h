#pragma once

#include <QString>

#include <functional>

#include "presentation/widgets/custom_text_field.h"

class QLabel;
class QVBoxLayout;
class QWidget;
class CustomMainButton;

namespace platform {
class CircularProgressIndicator;
class FocusNode;
class TextEditingController;
struct TextStyle;
}

// Pieces the login and forgotten-password forms share.
namespace SignInForm {

// The form's rows, starting with the institution's blue logo and a gap of a tenth of the window.
QVBoxLayout* startColumn(QWidget* form);

// The e-mail field both forms show: its label, hint, icon and colour, bound to `controller` and
// `focus`, with every space typed or pasted removed. The caller adds the keyboard kind, the
// validator and what Enter does.
CustomTextField::Options emailOptions(platform::TextEditingController& controller, platform::FocusNode& focus);

// The red message line under the fields, centred and wrapped.
QLabel* errorLabel(const QString& objectName, std::function<platform::TextStyle()> style);

// The form's main button and the spinner that stands in its place while the form is busy, in one
// slot as high as the button so that nothing below moves when they swap.
struct BusyButton {
    CustomMainButton* button = nullptr;
    platform::CircularProgressIndicator* spinner = nullptr;
    QWidget* slot = nullptr;
};
BusyButton busyButton(const QString& label, std::function<void()> onPressed);

}
