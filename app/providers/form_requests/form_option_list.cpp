/*
 * Keeps one dropdown's options and selection in step, with the placeholder's name and an empty key
 * standing for "nothing chosen".
 */
#include "app/providers/form_requests/form_option_list.h"

#include <array>

namespace {
// In the order of OptionListId.
constexpr std::array<QStringView, 6> kListNames { u"campus", u"section", u"leaveType", u"department", u"reasonType",
    u"inquiryType" };
// inquiryType is 5, so the table must have 6 entries; a value inserted before it stops the build.
static_assert(kListNames.size() == std::size_t(OptionListId::inquiryType) + 1);
}

QString optionListName(OptionListId id)
{
    return kListNames.at(std::size_t(id)).toString();
}

FormOptionList::FormOptionList(OptionListId id, QString placeholder)
    : m_id(id)
    , m_placeholder(std::move(placeholder))
{
    restore();
}

bool FormOptionList::select(const QString& name)
{
    // Exact, case-sensitive match; with duplicate names the first one's key wins.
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
