#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// A white card that reacts to a tap; it can be marked (a teal border 2 wide with a soft teal
// shadow instead of a light grey border 1 wide), the change of look animated over 150 ms.
class TappableCard final : public QWidget {
    Q_OBJECT
public:
    explicit TappableCard(QWidget* parent = nullptr, int radius = 12);

    static constexpr int kAnimationMs = 150;

    bool isMarked() const { return m_marked; }
    void setMarked(bool marked, bool animate = true);
    // The border's width as drawn now (1 unmarked, 2 marked, between while it changes).
    double borderWidth() const;
    QColor borderColor() const;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_radius;
    bool m_marked = false;
    bool m_pressed = false;
    bool m_hovered = false;
    bool m_keyboardFocus = false;
    double m_mark = 0; // 0 unmarked .. 1 marked
    QVariantAnimation* m_animation = nullptr;
};
