#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace platform {

// Tab and Shift+Tab move the focus through the focusable controls below `scope` in reading order
// (top to bottom, then left to right), whatever order the widgets were created in. Only the
// topmost visible controls count: pages covered by another page are hidden and so left out, and
// while a dialog (an overlay route) is shown over a page, the focus stays inside the dialog.
class ReadingOrderFocus final : public QObject {
    Q_OBJECT
public:
    explicit ReadingOrderFocus(QWidget* scope);

    // The controls in the order Tab visits them.
    static QList<QWidget*> orderedControls(QWidget* scope);
    // Moves the focus forwards or backwards; false when there is nothing to focus.
    bool moveFocus(bool forward);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* activeScope() const;

    QPointer<QWidget> m_scope;
};

}
