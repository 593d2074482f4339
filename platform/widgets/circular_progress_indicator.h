#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace platform {

// The circular progress indicator. Indeterminate (no value): an arc that grows, shrinks and turns
// while the widget is shown (it stops when hidden, so a hidden spinner costs nothing). With a value:
// an arc from twelve o'clock, clockwise, over that share of the circle.
class CircularProgressIndicator final : public QWidget {
    Q_OBJECT
public:
    explicit CircularProgressIndicator(const QColor& color, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    // The stroke's width in pixels (default 4); the circle fills the smaller side less the stroke.
    void setStrokeWidth(double width);
    // The default size, 36 by 36 pixels.
    QSize sizeHint() const override;
    bool isSpinning() const { return m_timer.isActive(); }
    // The share done, 0 to 1; none (the default) for the indeterminate indicator.
    void setValue(std::optional<double> value);
    std::optional<double> value() const { return m_value; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_color;
    double m_strokeWidth = 4;
    QTimer m_timer;
    qint64 m_startMs = 0;
    std::optional<double> m_value;
};

}
