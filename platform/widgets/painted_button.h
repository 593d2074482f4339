#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QRectF>

class QPainter;

namespace platform {

// The base of the buttons that paint themselves. It gives each the same behaviour: a pointing
// hand while enabled, the focus by Tab and by click, a repaint when the pointer comes and goes, an
// accessible name (also for a button that draws only an icon) and one focus ring. The ring shows
// while the focus came from the keyboard (Tab, a shortcut, or a key pressed on the button); a click
// alone shows none, so that a mouse user does not take the ring for a selection.
class PaintedButton : public QAbstractButton {
    Q_OBJECT
public:
    // `label` is the button's text and accessible name; a button that draws an icon only passes
    // what the icon means ("Menu").
    explicit PaintedButton(const QString& label = {}, QWidget* parent = nullptr);

    // The pointer is over the enabled button.
    bool isHovered() const;
    // The button has the focus and it came from the keyboard.
    bool showsFocusRing() const;

    // The ring every painted button draws: a 2-pixel line around `shape`, a rounded rectangle.
    static void paintFocusRing(QPainter& painter, const QRectF& shape, qreal radius, const QColor& color);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_keyboardFocus = false;
};

}
