/*
 * Narrows the shared request-form state to two dropdowns, campus and section, reached by their
 * list ids. Selections by name go through selectOption, while a campus key can also be set
 * directly.
 */
#pragma once

#include "app/providers/form_requests/request_form_state.h"

// The campus change form (id "1"): campus and section lists, the reason.
class CampusChangeProvider final : public RequestFormState {
    Q_OBJECT
public:
    CampusChangeProvider()
        : RequestFormState(RequestFormShape::campusChange)
    { }

    const FormOptionList& campus() const { return optionList(OptionListId::campus); }
    const FormOptionList& section() const { return optionList(OptionListId::section); }

    void setSelectedKeyCampus(const QString& key)
    {
        // Only the key changes; the selected name stays as it was.
        mutableList(OptionListId::campus).setSelectedKey(key);
        notifyListeners();
    }
    void setSelectedCampus(const QString& name) { selectOption(OptionListId::campus, name); }
    void setSelectedSection(const QString& name) { selectOption(OptionListId::section, name); }
    void setDropdownOptions(FormOptions campuses, FormOptions sections)
    {
        // Campuses go first, sections second: the lists carry no id, only their position.
        replaceOptions({ std::move(campuses), std::move(sections) });
    }
};
