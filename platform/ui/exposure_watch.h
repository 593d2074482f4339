#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace platform {

class Navigator;

// Whether a widget can be seen by the user: it is shown, and no later route (a page or a dialog) of
// any navigator around it covers the route it sits in. What plays sound or moves (a video) asks
// this, so that it stops while nobody sees it and goes on once it is uncovered.
//
// An overlay that is no route (a guided tour over a page) covers what it lies over once it says
// so with markCovering: while it shows, nothing else inside its parent is exposed.
//
// The answer is worked out again, once, from the event loop after whatever may change it: the
// widget or one of its ancestors shown, hidden or moved to another parent, a route pushed, popped
// or removed on a navigator around it, a covering overlay shown or hidden.
class ExposureWatch final : public QObject {
    Q_OBJECT
public:
    // Watches `widget`, which owns the watch.
    explicit ExposureWatch(QWidget* widget);

    bool isExposed() const { return m_exposed; }
    // The answer for `widget` now.
    static bool isExposed(const QWidget* widget);
    // `overlay` covers the rest of its parent while it is shown, for as long as it exists.
    static void markCovering(QWidget* overlay);

Q_SIGNALS:
    void exposedChanged(bool exposed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rewatch();
    void scheduleCheck();
    void check();

    QWidget* m_widget;
    QList<QPointer<QWidget>> m_ancestors;
    QList<QMetaObject::Connection> m_connections;
    bool m_exposed = false;
    bool m_checkPending = false;
};

}
