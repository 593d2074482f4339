#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace platform {

// Enter and the keypad's Enter activate the focused button below `scope`, as Space already does.
// Text fields and other controls keep their own use of Enter.
class ActivationKeys final : public QObject {
    Q_OBJECT
public:
    explicit ActivationKeys(QWidget* scope);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_scope;
};

}
