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

    const FormOptionList& leaveType() const { return optionList(0); }
    void setSelectedLeaveType(const QString& name) { selectOption(0, name); }
    void setDropdownOptions(FormOptions leaveTypes) { replaceOptions({ std::move(leaveTypes) }); }
    void setLeaveTypeCompulsoryMap(QMap<QString, QString> map) { setCompulsoryMap(std::move(map)); }
};
