#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

#include "platform/widgets/painted_button.h"

class QPainter;

// A rounded panel filled with a diagonal gradient (top left to bottom right), holding whatever is
// laid out on it.
class GradientPanel final : public QWidget {
    Q_OBJECT
public:
    GradientPanel(const QColor& from, const QColor& to, double radius, QWidget* parent = nullptr);

    static void paintGradient(
        QPainter& painter, const QRectF& rect, const QColor& from, const QColor& to, double radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_from;
    QColor m_to;
    double m_radius;
};

// The same panel as a button: a tap, Enter or Space presses it.
class GradientButton final : public platform::PaintedButton {
    Q_OBJECT
public:
    GradientButton(
        const QString& label, const QColor& from, const QColor& to, double radius, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_from;
    QColor m_to;
    double m_radius;
};
