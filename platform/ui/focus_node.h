#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace platform {

// The keyboard focus of one input, held outside it: a state holder can take the focus from a
// field or hand it to the next one without knowing the widget.
class FocusNode final : public QObject {
    Q_OBJECT
public:
    explicit FocusNode(QObject* parent = nullptr);

    // The widget whose focus this node stands for (an input box attaches its editor).
    void attach(QWidget* widget);
    QWidget* widget() const { return m_widget; }

    bool hasFocus() const { return m_hasFocus; }
    void requestFocus();
    void unfocus();

Q_SIGNALS:
    void focusChanged(bool hasFocus);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setHasFocus(bool focus);

    QPointer<QWidget> m_widget;
    bool m_hasFocus = false;
};

}
