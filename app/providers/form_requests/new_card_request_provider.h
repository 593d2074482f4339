#pragma once

#include "app/providers/form_requests/request_form_state.h"

// The new student card form (id "7"): the reason-type list, the reason, the attachment and the
// address of the current card picture.
class NewCardRequestProvider final : public RequestFormState {
    Q_OBJECT
public:
    NewCardRequestProvider()
        : RequestFormState(RequestFormShape::newCardRequest)
    { }

    const FormOptionList& reasonType() const { return optionList(OptionListId::reasonType); }

    void setSelectedReasonType(const QString& name) { selectOption(OptionListId::reasonType, name); }
    void setDropdownOptions(FormOptions reasonTypes) { replaceOptions({ std::move(reasonTypes) }); }
    void setReasonTypeCompulsoryMap(QMap<QString, QString> map) { setCompulsoryMap(std::move(map)); }
    using RequestFormState::setCurrentImage;
};
