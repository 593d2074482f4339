/*
 * Applies the form's decoration and text style to the general one-line input field.
 */
#include "presentation/screens/career/resume_builder/form_text_field.h"

#include <QLineEdit>

#include "presentation/screens/career/resume_builder/form_style.h"
#include "presentation/widgets/input_frame.h"

FormTextField::FormTextField(const LineInputOptions& options, QWidget* parent)
    : LineInputField(options, parent)
{
    // A virtual call made while the base class is being constructed cannot reach this override, so
    // it runs here.
    applyMetrics();
}

void FormTextField::applyMetrics()
{
    FormStyle::inputDecoration(frame(), options().labelText);
    frame()->setEditorTextStyle(FormStyle::text(14));
}
