#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "app/constants/app_colors.h"

#include "platform/ui/focus_node.h"
#include "platform/ui/text_editing_controller.h"

class QLineEdit;
class InputFrame;

// Rewrites what the user typed or pasted (for example, drops every space).
using InputFilter = std::function<QString(const QString&)>;
// The error text for a value, or none when it is valid.
using FieldValidator = std::function<std::optional<QString>(const QString&)>;

struct LineInputOptions {
    QString labelText;
    QString hintText;
    // The text, held by the caller; none: the field keeps its own.
    platform::TextEditingController* controller = nullptr;
    std::function<void(const QString&)> onChanged;
    char16_t prefixIcon = 0; // a Material icon, 0 for none
    QColor color = AppColors::primaryColor;
    QList<InputFilter> inputFilters;
    FieldValidator validator;
    // The focus, held by the caller; none: the field keeps its own.
    platform::FocusNode* focusNode = nullptr;
    std::function<void(const QString&)> onSubmitted;
};

// The one-line outlined input box that the e-mail and password fields share: label aligned with
// the hint, outlines by state, white fill, the text in the field's colour, input filters, the
// validator's error under the box, and the text and focus bound to the caller's controller and
// focus node.
class LineInputField : public QWidget {
    Q_OBJECT
public:
    QLineEdit* editor() const { return m_editor; }
    InputFrame* frame() const { return m_frame; }
    platform::TextEditingController* controller() const { return m_controller; }
    platform::FocusNode* focusNode() const { return m_focusNode; }
    QString text() const;

    // Runs the validator and shows its error; true when the text is valid.
    bool validate();
    QString errorText() const;

Q_SIGNALS:
    // validate() ran on `text`: the owner of the field learns the outcome here, as the validator
    // itself only tells and changes nothing.
    void validated(const QString& text, bool valid);

protected:
    LineInputField(const LineInputOptions& options, QWidget* parent);
    // Recomputes the sizes that follow the window.
    virtual void applyMetrics();
    const LineInputOptions& options() const { return m_options; }

private:
    void onEdited(const QString& text);
    void syncFromController();

    LineInputOptions m_options;
    InputFrame* m_frame = nullptr;
    QLineEdit* m_editor = nullptr;
    QPointer<platform::TextEditingController> m_controller;
    QPointer<platform::FocusNode> m_focusNode;
    bool m_syncing = false;
};
