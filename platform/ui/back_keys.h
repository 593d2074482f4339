#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace platform {

// The back request of a window: Escape, Alt+Left, the keyboard's Back key and the mouse's back
// button anywhere below `scope` go to Navigator::back for the widget they came from, so that the
// page on top can refuse or ask first. Escape counts only when nothing below took it for itself
// (a dialog, a completion list, a coach mark); Alt+Left is a shortcut, as scrolling views take
// Left with any modifier.
class BackKeys final : public QObject {
    Q_OBJECT
public:
    explicit BackKeys(QWidget* scope);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The back request from `from` (inside the scope), or from the scope's own navigator.
    void requestBack(QWidget* from);

    QPointer<QWidget> m_scope;
};

}
