#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QKeyEvent;

namespace platform {

// The back request of a window: Escape, Alt+Left, the keyboard's Back key and the mouse's back
// button anywhere below `scope` go to Navigator::back for the widget they came from, so that the
// page on top can refuse or ask first. Escape counts only when nothing below took it for itself
// (a dialog, a completion list, a text field); Alt+Left is a shortcut, as scrolling views take
// Left with any modifier.
//
// A web view takes every key typed into it, Escape too, whether its page uses it or not: Escape
// typed into one goes to the widgets around the view instead (the screen, the dialog it is in), as
// if the view had not used it. A browser, whose pages are the student's to use, keeps it for them
// (leaveEscapeToPages).
class BackKeys final : public QObject {
    Q_OBJECT
public:
    explicit BackKeys(QWidget* scope);

    // Escape typed into a web page below `area` stays with the page.
    static void leaveEscapeToPages(QWidget* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The back request from `from` (inside the scope), or from the scope's own navigator.
    void requestBack(QWidget* from);
    // Escape typed into a web view below the scope: handed to the view's surroundings. True when it
    // was.
    bool passEscapeOn(QWidget* receiver, const QKeyEvent& key);

    QPointer<QWidget> m_scope;
};

}
