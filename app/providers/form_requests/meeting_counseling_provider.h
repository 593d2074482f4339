#pragma once

#include "app/providers/form_requests/request_form_state.h"

// The meeting or counselling form (id "6"): the department list and the reason.
class MeetingCounselingProvider final : public RequestFormState {
    Q_OBJECT
public:
    MeetingCounselingProvider()
        : RequestFormState(RequestFormShape::meetingCounseling)
    { }

    const FormOptionList& department() const { return optionList(OptionListId::department); }

    void setSelectedDepartment(const QString& name) { selectOption(OptionListId::department, name); }
    void setDropdownOptions(FormOptions departments) { replaceOptions({ std::move(departments) }); }
};
