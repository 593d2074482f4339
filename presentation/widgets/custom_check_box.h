#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class CheckboxProvider;
class LoginProvider;
class QLabel;

// The rounded tick box of CustomCheckBox, drawn 1.5 times the usual size.
class CheckBoxIndicator final : public QAbstractButton {
    Q_OBJECT
public:
    explicit CheckBoxIndicator(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A labelled checkbox whose tick is kept in a CheckboxProvider under its key. A change stores the
// tick first, then (for the login page's box only) sets Remember Me, then, when the box was
// ticked, calls the change callback with true.
class CustomCheckBox final : public QWidget {
    Q_OBJECT
public:
    // The one box that drives Remember Me: the login page's.
    static inline const QString loginKey = QStringLiteral("checkbox_login");

    // `checkboxes` is the provider the box belongs to (the login page's own, or none for the
    // registry's); `login` the login provider (none: the registry's).
    CustomCheckBox(const QString& checkboxKey, const QString& label, bool value, std::function<void(bool)> onChanged,
        CheckboxProvider* checkboxes = nullptr, LoginProvider* login = nullptr, QWidget* parent = nullptr);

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
    QPointer<LoginProvider> m_login;
    CheckBoxIndicator* m_box = nullptr;
    QLabel* m_label = nullptr;
    QWidget* m_gap = nullptr;
};
