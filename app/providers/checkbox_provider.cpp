/*
 * Keeps ticks by key; a toggle stores first, so that listeners and the callback already find the
 * new value.
 */
#include "app/providers/checkbox_provider.h"

CheckboxProvider::CheckboxProvider(ChangeCallback onChanged)
    : m_onChanged(std::move(onChanged))
{ }

void CheckboxProvider::toggleCheckbox(const QString& key, bool value)
{
    m_states.insert(key, value);
    notifyListeners();
    if (m_onChanged)
        m_onChanged(value);
}

void CheckboxProvider::reset()
{
    m_states.clear();
}
