#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace platform {

// Gives the keyboard back to a top-level window whose native window was made anew while it held
// the keyboard. Qt makes the native window anew when the first widget that draws with OpenGL (the
// web engine's view) joins a window that was shown drawing in software; without a window manager,
// or under one that keeps new windows from taking the focus, the new window would not get the
// keyboard, and the window's shortcuts (the back keys among them) would stop working.
class WindowKeyboardKeeper final : public QObject {
    Q_OBJECT
public:
    // Watches the top-level window of `widget` (once per window; later calls find the first keeper).
    static void watch(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowKeyboardKeeper(QWidget* window);

    QPointer<QWidget> m_window;
    // The window lost the keyboard in this turn of the event loop (destroying the native window
    // takes the keyboard away first).
    bool m_justDeactivated = false;
    // The native window went while the window held the keyboard.
    bool m_hadKeyboard = false;
};

}
