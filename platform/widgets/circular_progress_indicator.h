#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace platform {

// The indeterminate circular progress indicator: an arc that grows, shrinks and turns while the
// widget is shown (it stops when hidden, so a hidden spinner costs nothing).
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

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_color;
    double m_strokeWidth = 4;
    QTimer m_timer;
    qint64 m_startMs = 0;
};

}
