#pragma once

#include <QString>

#include "platform/widgets/painted_button.h"

// One chip of the wizard's step bar: the step's number in a small circle and its name, coloured by
// its state.
class StepChip final : public platform::PaintedButton {
    Q_OBJECT
public:
    enum class State { Current, Reachable, Locked };
    Q_ENUM(State)

    StepChip(int index, const QString& name, QWidget* parent = nullptr);

    int index() const { return m_index; }
    State state() const { return m_state; }
    void setState(State state);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_index;
    State m_state = State::Locked;
};
