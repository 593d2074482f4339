#pragma once

#include <QColor>
#include <QString>

#include "platform/widgets/painted_button.h"

// A weekday of the strip: its short name, white and bold, on a rounded chip.
class WeekDayChip final : public platform::PaintedButton {
    Q_OBJECT
public:
    WeekDayChip(const QString& label, QWidget* parent = nullptr);
    void setColor(const QColor& color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};
