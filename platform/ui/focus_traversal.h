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
//
// A part of a screen can be a Tab cycle of its own (setTabCycle): while the focus is inside it, Tab,
// Shift+Tab and the arrows go round its own controls only, as a browser's page and toolbar do. A
// region's cycle is left with F6 (to the controls after it) and Shift+F6 (before it); a closed one,
// an overlay over the whole window, only by its own buttons. A web page hands the focus on from its
// last (first) field to the next (previous) control of that order (passFocusOn).
class ReadingOrderFocus final : public QObject {
    Q_OBJECT
public:
    enum class TabCycle { Region, Closed };

    explicit ReadingOrderFocus(QWidget* scope);

    // Tab stays inside `area` while the focus is in it; see above.
    static void setTabCycle(QWidget* area, TabCycle kind = TabCycle::Region);
    // `control` uses the arrow keys itself (a stack of cards, say): they are not taken for moving
    // the focus while it has it.
    static void keepArrowKeys(QWidget* control);
    // The focus leaves `from` (a web page past its last or before its first field) for the next
    // control in reading order, or the previous one; false when no traversal covers `from`.
    static bool passFocusOn(QWidget* from, bool forward);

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
    // The controls Tab goes round while `focus` has the focus: those of its Tab cycle, else all of
    // the active scope's.
    QList<QWidget*> cycleControls(const QWidget* focus) const;
    // F6 and Shift+F6: to the first control after (the last before) the region the focus is in.
    bool leaveRegion(bool forward);

    QPointer<QWidget> m_scope;
};

}
