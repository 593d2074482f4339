/*
 * Narrows the shared request-form state to two dropdowns, department and inquiry type, each
 * reached by its list id. Selections are made by option name through selectOption, and freshly
 * loaded options replace both lists in one call.
 */
#pragma once

#include "app/providers/form_requests/request_form_state.h"

// The inquiry form (id "8"): department and inquiry-type lists, the reason and the attachment.
class InquiryFormProvider final : public RequestFormState {
    Q_OBJECT
public:
    InquiryFormProvider()
        : RequestFormState(RequestFormShape::inquiryForm)
    { }

    const FormOptionList& department() const { return optionList(OptionListId::department); }
    const FormOptionList& inquiryType() const { return optionList(OptionListId::inquiryType); }

    void setSelectedDepartment(const QString& name) { selectOption(OptionListId::department, name); }
    void setSelectedInquiryType(const QString& name) { selectOption(OptionListId::inquiryType, name); }
    void setDropdownOptions(FormOptions departments, FormOptions inquiryTypes)
    {
        // Departments first, inquiry types second: the lists are told apart by position alone.
        replaceOptions({ std::move(departments), std::move(inquiryTypes) });
    }
    void setInquiryTypeCompulsoryMap(QMap<QString, QString> map) { setCompulsoryMap(std::move(map)); }
};
