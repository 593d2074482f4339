#include "app/providers/form_requests/form_option_list.h"

FormOptionList::FormOptionList(QString placeholder)
    : m_placeholder(std::move(placeholder))
{
    restore();
}

bool FormOptionList::select(const QString& name)
{
    for (const FormOption& option : m_options) {
        if (option.name == name) {
            m_selectedName = option.name;
            m_selectedKey = option.key;
            return true;
        }
    }
    return false;
}

void FormOptionList::clearSelection()
{
    m_selectedName = m_placeholder;
    m_selectedKey.clear();
}

void FormOptionList::restore()
{
    m_options = { FormOption { QString(), m_placeholder } };
    clearSelection();
    m_error = false;
}
