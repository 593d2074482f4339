#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include "platform/widgets/painted_button.h"

class CheckboxProvider;
class QLabel;

// The rounded tick box of CustomCheckBox, drawn 1.5 times the usual size.
class CheckBoxIndicator final : public platform::PaintedButton {
    Q_OBJECT
public:
    // `label` names the box for a screen reader.
    CheckBoxIndicator(const QString& label, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A labelled checkbox whose tick is kept in a CheckboxProvider under its key. A change stores the
// tick first (the provider's own change action runs then: the login page's row keeps Remember Me
// that way), then, when the box was ticked, calls the change callback with true. The box knows no
// screen's state: what a tick means is its owner's business.
class CustomCheckBox final : public QWidget {
    Q_OBJECT
public:
    // The key of the login page's Remember Me box.
    static inline const QString loginKey = QStringLiteral("checkbox_login");

    // `checkboxes` is the provider the box belongs to (the login page's own, or none for the
    // registry's).
    CustomCheckBox(const QString& checkboxKey, const QString& label, bool value, std::function<void(bool)> onChanged,
        CheckboxProvider* checkboxes = nullptr, QWidget* parent = nullptr);

    QString checkboxKey() const { return m_key; }
    bool value() const { return m_value; }
    // The caller shows what its providers hold.
    void setValue(bool value);
    CheckBoxIndicator* indicator() const { return m_box; }

private:
    void onToggled();
    void applyMetrics();

    QString m_key;
    bool m_value;
    std::function<void(bool)> m_onChanged;
    QPointer<CheckboxProvider> m_checkboxes;
    CheckBoxIndicator* m_box = nullptr;
    QLabel* m_label = nullptr;
    QWidget* m_gap = nullptr;
};
