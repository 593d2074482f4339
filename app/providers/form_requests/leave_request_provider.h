#pragma once

#include "app/providers/form_requests/request_form_state.h"

// The leave form (id "3"): the leave-type list, the reason, the attachment and the first and
// last day of the leave.
class LeaveRequestProvider final : public RequestFormState {
    Q_OBJECT
public:
    LeaveRequestProvider()
        : RequestFormState(RequestFormShape::leaveRequest)
    { }

    const FormOptionList& leaveType() const { return optionList(OptionListId::leaveType); }
    void setSelectedLeaveType(const QString& name) { selectOption(OptionListId::leaveType, name); }
    void setDropdownOptions(FormOptions leaveTypes) { replaceOptions({ std::move(leaveTypes) }); }
    void setLeaveTypeCompulsoryMap(QMap<QString, QString> map) { setCompulsoryMap(std::move(map)); }
};
