#pragma once

#include <QColor>
#include <QList>
#include <QVariantAnimation>
#include <QWidget>

namespace platform {

// A doughnut chart: a ring of slices, each as long as its share of the total, drawn clockwise from
// the start angle with flat ends and no labels. The ring fills the largest centred square of the
// widget; it sweeps in from the start angle when first shown and whenever the values change.
class DoughnutChart final : public QWidget {
    Q_OBJECT
public:
    struct Slice {
        double value = 0; // below 0 counts as 0
        QColor color;
        bool operator==(const Slice&) const = default;
    };

    static constexpr int kDefaultSweepMs = 1000;

    explicit DoughnutChart(QWidget* parent = nullptr);

    void setSlices(const QList<Slice>& slices);
    const QList<Slice>& slices() const { return m_slices; }
    // Outer and inner radius as fractions of half the square's side (default 0.9 and 0.6).
    void setRadii(double outer, double inner);
    double outerRadius() const { return m_outer; }
    double innerRadius() const { return m_inner; }
    // Degrees, 0 at three o'clock (the default), growing clockwise.
    void setStartAngle(double degrees);
    void setSweepDuration(int ms);

    // The square the ring is drawn in.
    QRectF chartRect() const;
    // The slice at `point`, or -1 (the hole, outside the ring, or not swept in yet).
    int sliceAt(const QPointF& point) const;
    // How far the sweep has come, 0 to 1.
    double sweepProgress() const { return m_progress; }
    bool isSweeping() const { return m_sweep.state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void startSweep();
    double total() const;

    QList<Slice> m_slices;
    double m_outer = 0.9;
    double m_inner = 0.6;
    double m_startAngle = 0;
    double m_progress = 0;
    bool m_shownOnce = false;
    QVariantAnimation m_sweep;
};

}
