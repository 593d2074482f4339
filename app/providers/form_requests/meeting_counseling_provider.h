#pragma once

#include "app/providers/form_requests/request_form_state.h"

// The meeting or counselling form (id "6"): the department list and the reason.
class MeetingCounselingProvider final : public RequestFormState {
    Q_OBJECT
public:
    MeetingCounselingProvider()
        : RequestFormState(RequestFormShape::meetingCounseling)
    { }

    const FormOptionList& department() const { return optionList(0); }

    void setSelectedDepartment(const QString& name) { selectOption(0, name); }
    void setDropdownOptions(FormOptions departments) { replaceOptions({ std::move(departments) }); }
};
