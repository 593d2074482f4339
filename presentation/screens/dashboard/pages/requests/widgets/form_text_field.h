#pragma once

#include <QString>

#include <functional>

class MultilineTextField;
class QWidget;

namespace platform {
class TextEditingController;
}

// The reason field of a request form: its label with the red star, a gap, and the shared
// multi-line field ("Write here...") bound to `controller`, whose validator answers `emptyMessage`
// for an empty text. The field itself is put into `field` for the caller.
QWidget* buildTextField(platform::TextEditingController* controller, const QString& emptyMessage, int lines,
    std::function<void(const QString&)> onChanged, const QString& label, MultilineTextField** field = nullptr);
