#pragma once

#include "app/providers/form_requests/request_form_state.h"

// The campus change form (id "1"): campus and section lists, the reason.
class CampusChangeProvider final : public RequestFormState {
    Q_OBJECT
public:
    CampusChangeProvider()
        : RequestFormState(RequestFormShape::campusChange)
    { }

    const FormOptionList& campus() const { return optionList(0); }
    const FormOptionList& section() const { return optionList(1); }

    void setSelectedKeyCampus(const QString& key)
    {
        mutableList(0).setSelectedKey(key);
        notifyListeners();
    }
    void setSelectedCampus(const QString& name) { selectOption(0, name); }
    void setSelectedSection(const QString& name) { selectOption(1, name); }
    void setDropdownOptions(FormOptions campuses, FormOptions sections)
    {
        replaceOptions({ std::move(campuses), std::move(sections) });
    }
};
