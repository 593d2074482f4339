#pragma once

#include <QWidget>

#include "core/models/on_boarding_model.h"

class QLabel;
class QPushButton;

namespace platform {
class VectorAnimationView;
}

// One onboarding page over the carousel's colour: its animation, heading and text in a centred
// column, and the Skip button in the top-right corner.
class PageCard final : public QWidget {
    Q_OBJECT
public:
    explicit PageCard(const OnBoardingModel& page, QWidget* parent = nullptr);

    platform::VectorAnimationView* animationView() const { return m_animation; }
    QPushButton* skipButton() const { return m_skip; }

Q_SIGNALS:
    void skipPressed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyMetrics();
    // The gap under the animation that puts the heading clear below the next button's circle.
    int headingRoom() const;

    QWidget* m_topGap = nullptr;
    platform::VectorAnimationView* m_animation = nullptr;
    QWidget* m_animationGap = nullptr;
    QLabel* m_heading = nullptr;
    QWidget* m_headingGap = nullptr;
    QLabel* m_text = nullptr;
    QPushButton* m_skip = nullptr;
};
