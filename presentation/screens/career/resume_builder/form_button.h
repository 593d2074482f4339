#pragma once

#include <QColor>
#include <QString>

#include "platform/widgets/painted_button.h"

// A button of the wizard's steps: filled in the accent colour, or outlined in it, with an optional
// Material icon before its text.
class FormButton final : public platform::PaintedButton {
    Q_OBJECT
public:
    enum class Kind { Filled, Outlined };

    FormButton(const QString& text, Kind kind, char16_t icon = 0, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind m_kind;
    char16_t m_icon;
};
