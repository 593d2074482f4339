#pragma once

#include <QString>

#include "presentation/widgets/line_input_field.h"

// A one-line text field of the wizard's steps, in FormStyle's look, showing the validator's
// message under it.
class FormTextField final : public LineInputField {
    Q_OBJECT
public:
    FormTextField(const LineInputOptions& options, QWidget* parent = nullptr);

protected:
    void applyMetrics() override;
};
