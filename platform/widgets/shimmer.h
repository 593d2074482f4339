#pragma once

#include <QColor>
#include <QObject>
#include <QSet>
#include <QVariantAnimation>
#include <QWidget>

namespace platform {

class Shimmer;

// The one clock of every shimmer in the process, so that all loading boxes on a screen sweep
// together. It runs only while at least one shimmer is on screen and costs nothing otherwise.
class ShimmerClock final : public QObject {
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 1500;

    static ShimmerClock& instance();

    bool isRunning() const { return m_animation.state() == QAbstractAnimation::Running; }
    // Where the sweep is, from 0 (entering at the left edge) to 1 (leaving at the right).
    double phase() const;
    // Shimmers on screen now.
    int activeCount() const { return int(m_active.size()); }

private:
    friend class Shimmer;
    ShimmerClock();
    void attach(Shimmer* shimmer);
    void detach(Shimmer* shimmer);

    QVariantAnimation m_animation;
    QSet<Shimmer*> m_active;
};

// A rounded box in `base` with a band of `highlight` sweeping across it from left to right: the
// placeholder of content that is still loading.
class Shimmer final : public QWidget {
    Q_OBJECT
public:
    Shimmer(const QColor& base, const QColor& highlight, QWidget* parent = nullptr);
    ~Shimmer() override;

    QColor baseColor() const { return m_base; }
    QColor highlightColor() const { return m_highlight; }
    // Corner radius in pixels (default 8).
    void setRadius(double radius);
    double radius() const { return m_radius; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_base;
    QColor m_highlight;
    double m_radius = 8;
};

}
