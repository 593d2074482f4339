#include "app/providers/form_requests/form_option_list.h"

using namespace Qt::StringLiterals;

QString optionListName(OptionListId id)
{
    switch (id) {
    case OptionListId::campus:
        return u"campus"_s;
    case OptionListId::section:
        return u"section"_s;
    case OptionListId::leaveType:
        return u"leaveType"_s;
    case OptionListId::department:
        return u"department"_s;
    case OptionListId::reasonType:
        return u"reasonType"_s;
    case OptionListId::inquiryType:
        return u"inquiryType"_s;
    }
    return {};
}

FormOptionList::FormOptionList(OptionListId id, QString placeholder)
    : m_id(id)
    , m_placeholder(std::move(placeholder))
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
