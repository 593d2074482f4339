#pragma once

#include <QString>
#include <QWidget>

#include <functional>

#include "presentation/widgets/line_input_field.h"

class InputFrame;
class QPlainTextEdit;

// A text field of several lines in FormStyle's look: `lines` high, wrapping at its width and
// scrolling down beyond that.
class FormTextArea final : public QWidget {
    Q_OBJECT
public:
    FormTextArea(const QString& label, const QString& text, int lines, std::function<void(const QString&)> onChanged,
        FieldValidator validator, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return m_editor; }
    InputFrame* frame() const { return m_frame; }
    QString text() const;
    // Runs the validator and shows its message; true when the text is valid.
    bool validate();
    QString errorText() const;

private:
    std::function<void(const QString&)> m_onChanged;
    FieldValidator m_validator;
    InputFrame* m_frame = nullptr;
    QPlainTextEdit* m_editor = nullptr;
};
