#include "app/providers/form_requests/request_form_state.h"

#include "core/utils/string_utils.h"

RequestFormState::RequestFormState(const RequestFormShape& shape)
    : m_shape(shape)
{
    for (const QString& placeholder : shape.placeholders)
        m_lists << FormOptionList(placeholder);
}

void RequestFormState::setLoading(bool loading)
{
    m_isLoading = loading;
    notifyListeners();
}

void RequestFormState::setReason(const QString&)
{
    if (!m_reason.text().isEmpty())
        m_reasonError = false;
    notifyListeners();
}

void RequestFormState::selectOption(int list, const QString& name)
{
    FormOptionList& options = m_lists[list];
    if (!options.select(name))
        return;
    selectionChanged(list);
    if (name != options.placeholder())
        options.setError(false);
    notifyListeners();
}

void RequestFormState::replaceOptions(QList<FormOptions> lists)
{
    for (qsizetype i = 0; i < lists.size() && i < m_lists.size(); ++i)
        m_lists[i].setOptions(std::move(lists[i]));
    notifyListeners();
}

bool RequestFormState::validateFields()
{
    bool failed = false;
    for (FormOptionList& list : m_lists) {
        list.setError(list.isPlaceholderSelected());
        failed = failed || list.hasError();
    }
    m_reasonError = m_reason.text().isEmpty();
    failed = failed || m_reasonError;
    const bool othersPassed = validateMore();
    notifyListeners();
    return !failed && othersPassed;
}

bool RequestFormState::isFormModified() const
{
    if (!m_reason.text().isEmpty() || isModifiedMore())
        return true;
    for (const FormOptionList& list : m_lists)
        if (!list.selectedKey().isEmpty())
            return true;
    return false;
}

void RequestFormState::resetFields()
{
    m_reason.clear();
    for (FormOptionList& list : m_lists)
        list.clearSelection();
    for (int index : m_shape.resetClearsListErrors)
        m_lists[index].setError(false);
    if (m_shape.resetClearsReasonError)
        m_reasonError = false;
    resetMore();
    notifyListeners();
}

void RequestFormState::clearSessionData()
{
    m_reason.clear();
    for (FormOptionList& list : m_lists)
        list.restore();
    m_reasonError = false;
    m_isLoading = false;
    clearMore();
    notifyListeners();
}

ApiFields RequestFormState::formData(const FormArguments& arguments, const std::optional<ApiFile>& attachment) const
{
    using Source = RequestFormShape::Entry::Source;
    ApiFields fields;
    for (const RequestFormShape::Entry& entry : m_shape.entries) {
        switch (entry.source) {
        case Source::FormId:
            fields.append({ entry.name, arguments.formId });
            break;
        case Source::SelectedKey:
            fields.append({ entry.name, m_lists.at(entry.list).selectedKey() });
            break;
        case Source::SelectedName:
            fields.append({ entry.name, m_lists.at(entry.list).selectedName() });
            break;
        case Source::Dates:
            addDates(fields);
            break;
        case Source::Attachment:
            if (attachment)
                fields.append({ entry.name, *attachment });
            break;
        case Source::Reason:
            // The whole text as typed, blanks at its ends included.
            fields.append({ entry.name, replaceComas(m_reason.text()) });
            break;
        }
    }
    return fields;
}
