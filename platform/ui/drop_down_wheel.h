#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace platform {

// The mouse wheel over a closed drop-down below `scope` scrolls what is around it (the page), as
// over any other field: the choice changes only when the student chooses. An open list keeps the
// wheel for itself.
class DropDownWheel final : public QObject {
    Q_OBJECT
public:
    explicit DropDownWheel(QWidget* scope);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_scope;
};

}
