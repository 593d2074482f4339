#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class CustomMainButton;
class QLabel;
class QVBoxLayout;

namespace platform {
class CircularProgressIndicator;
}

// The panel below a face page's camera part: the full width in the primary colour, a centred
// line of text, and the page's button or, while the page's work runs, a white progress circle.
class FacePanel final : public QWidget {
    Q_OBJECT
public:
    static inline const QString idleText = QStringLiteral("Frame your face and take a selfie");

    FacePanel(const QString& buttonLabel, char16_t buttonIcon, std::function<void()> onPressed, QWidget* parent);

    QLabel* text() const { return m_text; }
    CustomMainButton* button() const { return m_button; }
    platform::CircularProgressIndicator* progress() const { return m_progress; }

    // `loadingText` and the progress circle while `loading`, else the idle text and the button.
    void setLoading(bool loading, const QString& loadingText);

private:
    // The gaps and paddings follow the window's height.
    void applyMetrics();

    QVBoxLayout* m_column = nullptr;
    QLabel* m_text = nullptr;
    QWidget* m_middleGap = nullptr;
    QWidget* m_bottomGap = nullptr;
    CustomMainButton* m_button = nullptr;
    platform::CircularProgressIndicator* m_progress = nullptr;
};
