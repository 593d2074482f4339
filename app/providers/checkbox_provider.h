#pragma once

#include <QHash>
#include <QString>

#include <functional>

#include "core/notifiers/my_change_notifier.h"

// The ticks of named checkboxes ("checkbox_login", "checkbox_codeOfConduct", ...). The login page
// holds an instance of its own with a change callback; the registry's has none.
class CheckboxProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    using ChangeCallback = std::function<void(bool)>;

    CheckboxProvider() = default;
    explicit CheckboxProvider(ChangeCallback onChanged);

    // The stored tick of `key`; false for a key never stored.
    bool isChecked(const QString& key) const { return m_states.value(key, false); }
    // Stores the tick, notifies, then hands the value to the change callback.
    void toggleCheckbox(const QString& key, bool value);
    // Forgets every tick, without notifying (the logout reset).
    void reset() override;

private:
    QHash<QString, bool> m_states;
    ChangeCallback m_onChanged;
};
