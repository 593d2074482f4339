#pragma once

#include <QList>

#include <optional>

#include "app/providers/form_requests/form_option_list.h"
#include "app/providers/form_requests/request_form_shape.h"
#include "core/notifiers/session_data_holder.h"
#include "platform/ui/change_notifier.h"
#include "core/api/api_fields.h"
#include "core/models/forms/form_arguments.h"
#include "platform/ui/text_editing_controller.h"

// What a request form's page edits, validates and sends: the reason text, the option lists with
// their choices and hints, and the loading flag. The six forms share this core and differ only
// in their RequestFormShape. They keep their values from one visit to the next; logout empties
// them (clearSessionData).
class RequestFormState : public platform::ChangeNotifier, public SessionDataHolder {
    Q_OBJECT
public:
    const RequestFormShape& shape() const { return m_shape; }

    platform::TextEditingController& reasonController() { return m_reason; }
    QString reason() const { return m_reason.text(); }
    bool reasonError() const { return m_reasonError; }
    bool isLoading() const { return m_isLoading; }
    void setLoading(bool loading);

    int optionListCount() const { return int(m_lists.size()); }
    const FormOptionList& optionList(int index) const { return m_lists.at(index); }

    // The page's reason field writes into reasonController(); this clears the reason's hint once
    // the text is not empty. The argument is not consulted.
    void setReason(const QString& text);

    // Sets every hint of the form (a list still on its placeholder, an empty reason, and the
    // form's own checks), then answers whether none is set. A reason of blanks is filled in.
    bool validateFields();
    // The steps of every selection setter: the first option of that name is chosen (an unknown
    // name changes nothing), the list's hint goes unless the placeholder was chosen.
    void selectOption(int list, const QString& name);

    // The request map of a form without an attachment, in the order of its shape.
    ApiFields createFormData(const FormArguments& arguments) const { return formData(arguments, std::nullopt); }

    // Whether the student entered anything (a picked file and the hints do not count).
    bool isFormModified() const;
    // The reason emptied and every choice back on its placeholder; the hints the form's shape
    // names cleared. The option lists stay.
    void resetFields();

    void clearSessionData() override;

protected:
    explicit RequestFormState(const RequestFormShape& shape);

    FormOptionList& mutableList(int index) { return m_lists[index]; }
    // New options for the lists, in their order; the choices stay as they are.
    void replaceOptions(QList<FormOptions> lists);

    // The request map of the form's shape, `attachment` in its place when given.
    ApiFields formData(const FormArguments& arguments, const std::optional<ApiFile>& attachment) const;

    // What a form adds to the shared steps (the leave form's dates, the attachment rule).
    // Sets the form's own hints; true when none of them is set.
    virtual bool validateMore() { return true; }
    virtual bool isModifiedMore() const { return false; }
    virtual void resetMore() { }
    virtual void clearMore() { }
    virtual void addDates(ApiFields&) const { }
    // The list's choice changed (after the choice is stored, before the notification).
    virtual void selectionChanged(int) { }

private:
    const RequestFormShape& m_shape;
    platform::TextEditingController m_reason;
    QList<FormOptionList> m_lists;
    bool m_reasonError = false;
    bool m_isLoading = false;
};
