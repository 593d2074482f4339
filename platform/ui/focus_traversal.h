#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace platform {

// Tab and Shift+Tab move the focus through the focusable controls below `scope` in reading order
// (top to bottom, then left to right), whatever order the widgets were created in. Only the
// topmost visible controls count: pages covered by another page are hidden and so left out, and
// while a dialog (an overlay route) is shown over a page, the focus stays inside the dialog.
// The arrow keys move it to the nearest control in their direction, among the same controls;
// text fields, lists, sliders and web pages keep their arrows for themselves. A control the focus
// comes to is scrolled into view.
class ReadingOrderFocus final : public QObject {
    Q_OBJECT
public:
    explicit ReadingOrderFocus(QWidget* scope);

    // The controls in the order Tab visits them.
    static QList<QWidget*> orderedControls(QWidget* scope);
    // Leaves `widget` and what it holds out of the Tab order (a video, whose page has controls of
    // its own); a click still focuses it.
    static void skipInTabOrder(QWidget* widget);
    // Moves the focus forwards or backwards; false when there is nothing to focus.
    bool moveFocus(bool forward);
    // The control an arrow key (Qt::Key_Up, _Down, _Left, _Right) moves the focus to from
    // `current`, among `controls`; nullptr when none lies that way.
    static QWidget* controlInDirection(const QList<QWidget*>& controls, QWidget* current, int key, QWidget* scope);
    // Moves the focus as the arrow key `key` asks; false when no control lies that way.
    bool moveFocusInDirection(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* activeScope() const;

    QPointer<QWidget> m_scope;
};

}
