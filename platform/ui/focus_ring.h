#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace platform {

// The one focus mark of the program: a ring along the inner edge of the control that has the
// keyboard focus below `scope`, in two tones (a dark line outside a light one), so that one of them
// stands out at least 3:1 against whatever the control and its surroundings are painted with, in
// the light and the dark theme alike. Every control that Tab reaches gets it (and a control that is
// given the focus while it works, see keepFocusWhileBusy); a page or an overlay that holds the
// focus only so that keys reach it gets none. After a click alone it shows only once a key is
// pressed, so that a mouse user does not take it for a selection. Web pages draw their own marks
// on their fields.
class FocusRing final : public QObject {
    Q_OBJECT
public:
    explicit FocusRing(QWidget* scope);
    ~FocusRing() override;

    static constexpr int kWidth = 3; // pixels: the dark line 2, the light one 1
    static QColor darkTone() { return QColor(0x10, 0x18, 0x28); }
    static QColor lightTone() { return QColor(0xFF, 0xFF, 0xFF); }

    // Marks `widget` as one that shows the ring while it has the focus though Tab does not stop
    // on it.
    static void showOn(QWidget* widget);
    // The ring's widget over `control`, or nullptr when it shows none.
    static QWidget* markOf(const QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool wantsRing(const QWidget* widget) const;
    void place(QWidget* control);
    void remove();

    QPointer<QWidget> m_scope;
    QPointer<QWidget> m_control; // has the focus
    QPointer<QWidget> m_mark;
};

}
