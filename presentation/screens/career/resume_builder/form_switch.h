#pragma once

#include <QString>

#include "platform/widgets/painted_button.h"

// An on/off switch of the wizard's steps with its text before it, the switch at the row's end: the
// track in the accent colour while on. A click anywhere on the row, or Space, switches it.
class FormSwitch final : public platform::PaintedButton {
    Q_OBJECT
public:
    explicit FormSwitch(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
