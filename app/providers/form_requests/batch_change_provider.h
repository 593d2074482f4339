#pragma once

#include "app/providers/form_requests/request_form_state.h"

// The batch change form (id "2"): the section list and the reason. Its page shows no loading flag
// of its own (its shape has none): it follows the form request's.
class BatchChangeProvider final : public RequestFormState {
    Q_OBJECT
public:
    BatchChangeProvider()
        : RequestFormState(RequestFormShape::batchChange)
    { }

    const FormOptionList& section() const { return optionList(OptionListId::section); }

    void setSelectedSection(const QString& name) { selectOption(OptionListId::section, name); }
    void setDropdownOptions(FormOptions sections) { replaceOptions({ std::move(sections) }); }
};
