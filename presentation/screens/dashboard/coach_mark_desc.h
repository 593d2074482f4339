#pragma once

#include <QLabel>
#include <QString>

#include <functional>

namespace platform {
class CoachMarkOverlay;
}

// The content of one tutorial step: its text, and what Skip and Next do. The tutorial's box holds
// it above its "Skip" and "Next" buttons.
class CoachMarkDesc final : public QLabel {
    Q_OBJECT
public:
    CoachMarkDesc(
        const QString& text, std::function<void()> onSkip, std::function<void()> onNext, QWidget* parent = nullptr);

    void skip() const;
    void next() const;

    // The look of the box around the content: white, corners rounded by 10, an inner margin of 15,
    // the buttons 16 below the text and 16 apart, all text bold, black, size 10.
    static void styleTutorial(platform::CoachMarkOverlay& tutorial);

private:
    std::function<void()> m_onSkip;
    std::function<void()> m_onNext;
};
