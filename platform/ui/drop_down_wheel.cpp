#include "platform/ui/drop_down_wheel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>

namespace platform {

DropDownWheel::DropDownWheel(QWidget* scope)
    : QObject(scope)
    , m_scope(scope)
{
    qApp->installEventFilter(this);
}

bool DropDownWheel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel || !m_scope)
        return QObject::eventFilter(watched, event);
    auto* box = qobject_cast<QComboBox*>(watched);
    if (box && !box->view()->isVisible() && m_scope->isAncestorOf(box)) {
        // Handled here and not accepted: the application hands the wheel on to the box's parents,
        // up to the scroll area that holds it.
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}
