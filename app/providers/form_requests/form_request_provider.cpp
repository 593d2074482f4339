/*
 * Fetches the field list of a request form, turns it into option lists and rules, and posts the
 * filled form back. Both directions run through m_work and begin with a SessionRequest, which is
 * none when nobody is signed in and goes stale after a logout; replies are checked for that before
 * shared state changes. A loaded reply goes from handleResponse through optionsOf to updateState,
 * which hands the result to the form's state found by RequestFormShape. Sending reads the
 * student's place from m_formFields, so the field list loaded last supplies it.
 */
#include "app/providers/form_requests/form_request_provider.h"

#include <QJsonObject>
#include <QLoggingCategory>

#include <exception>

#include "app/providers/app_provider.h"
#include "app/providers/form_requests/file_picker_provider.h"
#include "app/providers/form_requests/request_form_shape.h"
#include "app/providers/form_requests/request_form_state.h"
#include "app/providers/session_request.h"
#include "core/api/api_provider.h"
#include "platform/ui/provider_registry.h"
#include "app/states/popup_state.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcFormRequest, "velmora.forms.request")

namespace {

platform::ProviderRegistry& registry()
{
    return AppProvider::registry();
}

// The value of the last "input" field of that name; none when there is none.
std::optional<QString> inputValue(const QList<FormField>& fields, const QString& name)
{
    // The last match decides even when it has no value: a field with "A" followed by one of the
    // same name without a value gives none.
    std::optional<QString> value;
    for (const FormField& field : fields)
        if (field.isInput() && field.fieldName == name)
            value = field.value;
    return value;
}

bool isAccepted(const std::optional<ApiResponse>& response)
{
    // An absent status code also compares unequal to 200, so a request that got no HTTP answer is
    // refused here.
    if (!response || response->statusCode != 200 || !response->body.isObject())
        return false;
    // The number 200: a text "200" is the backend saying something else.
    const QJsonValue status = response->body.toObject().value(u"status"_s);
    return status.isDouble() && status.toDouble() == 200;
}

}

void FormRequestProvider::setSelectedForm(const FormArguments& form)
{
    m_selectedForm = form;
    notifyListeners();
}

QCoro::Task<FormFieldsLoad> FormRequestProvider::fetchFormRequestData(QString formId)
{
    return m_work.run(this, &FormRequestProvider::loadFields, std::move(formId));
}

// Runs on the flight, as send() does: its start and its end notify, and its request goes stale
// once a logout forgot it or the provider is gone.
QCoro::Task<FormFieldsLoad> FormRequestProvider::loadFields(QString formId)
{
    const std::optional<SessionRequest> request = SessionRequest::begin(m_work);
    if (!request)
        co_return FormFieldsLoad::signedOut;
    notifyListeners(); // loading
    ApiQuery query {
        { u"what_data"_s, u"get_form_field"_s },
        { u"student_id"_s, {} },
        { u"auth_token"_s, {} },
        { u"form_id"_s, formId },
    };
    const SessionReply reply = co_await request->get(m_api, u"vle_apis.php"_s, std::move(query));
    // Must come before the body is looked at: handling a stale reply would put the previous
    // student's fields and picture back after the logout.
    if (reply.stale) { // the previous student's form: the logout already emptied everything
        qCDebug(lcFormRequest) << "[FormRequestProvider] fields dropped: asked for before the last logout";
        co_return FormFieldsLoad::asked;
    }
    if (!reply.body)
        qCDebug(lcFormRequest).noquote() << u"[FormRequestProvider] fields not loaded: "_s + reply.failure;
    else if (reply.body->isEmpty())
        qCDebug(lcFormRequest) << "[FormRequestProvider] fields not loaded: the reply is empty";
    else
        handleResponse(*reply.body);
    // Also the result when the reply was missing or unusable; the caller learns only that somebody
    // was signed in, and the failure goes to the log.
    co_return FormFieldsLoad::asked;
}

bool FormRequestProvider::handleResponse(const QJsonObject& reply)
{
    // The reply says which form it describes; that form, not the one asked for, is updated.
    const QJsonValue formId = reply.value(u"form_id"_s);
    if (!formId.isString()) {
        qCDebug(lcFormRequest) << "[FormRequestProvider] fields not loaded: the reply's form_id is not a text";
        return false;
    }
    // The form_id text picks the shape, and the shape's fieldsKey then picks which entry of the
    // reply holds the field list.
    const RequestFormShape* entry = RequestFormShape::find(formId.toString());
    if (!entry) {
        qCDebug(lcFormRequest).noquote() << u"[FormRequestProvider] form "_s + formId.toString() + u" has no fields"_s;
        return true;
    }
    QStringList skipped;
    std::optional<QList<FormField>> fields = FormField::listFromJson(reply.value(entry->fieldsKey), &skipped);
    for (const QString& problem : skipped)
        qCDebug(lcFormRequest).noquote() << u"[FormRequestProvider] left out "_s + entry->fieldsKey + problem;
    // A reply without a proper list leaves the earlier m_formFields in place; single bad entries
    // were only skipped and logged above.
    if (!fields) {
        qCDebug(lcFormRequest).noquote() << u"[FormRequestProvider] fields not loaded: "_s + entry->fieldsKey
                + u" is not a list"_s;
        return false;
    }
    m_formFields = std::move(*fields);
    // Has to run before updateState, which refuses a picture form while m_currentPicture is empty.
    // A reply without a picture value keeps the one from an earlier reply.
    for (const FormField& field : m_formFields)
        if (field.fieldName == u"current_picture" && field.value)
            m_currentPicture = field.value;
    const bool updated = updateState(*entry, optionsOf(*entry, m_formFields));
    notifyListeners();
    return updated;
}

// Builds one list for each of the shape's lists, in the same order, so that index i means the same
// list in both. A list whose field is missing from the reply ends up with its placeholder alone.
FormRequestProvider::Options FormRequestProvider::optionsOf(
    const RequestFormShape& form, const QList<FormField>& fields)
{
    Options options;
    for (const RequestFormShape::OptionList& list : form.lists)
        options.lists << FormOptions { FormOption { QString(), list.placeholder } };
    for (const FormField& field : fields) {
        if (!field.isSelect() || !field.optionsValue)
            continue;
        // The rule field maps option name to key, so a name that comes twice keeps its last key.
        // The same field can also fill a dropdown in the loop below.
        if (!form.ruleField.isEmpty() && field.fieldName == form.ruleField)
            for (const FormOption& option : *field.optionsValue)
                options.rules.insert(option.name, option.key);
        // A name that comes twice offers its options twice, as the backend lists them.
        for (qsizetype i = 0; i < form.lists.size(); ++i)
            if (form.lists.at(i).field == field.fieldName)
                options.lists[i] += *field.optionsValue;
    }
    return options;
}

bool FormRequestProvider::updateState(const RequestFormShape& form, Options options)
{
    // Returning here leaves the form's state untouched, though m_formFields already holds the new
    // list.
    if (form.showsCurrentPicture() && !m_currentPicture) {
        qCDebug(lcFormRequest).noquote() << u"[FormRequestProvider] form "_s + form.formId
                + u" not loaded: no current picture"_s;
        return false;
    }
    form.state().takeLoadedFields(std::move(options.lists), std::move(options.rules), m_currentPicture);
    return true;
}

// Appends to the form's own entries and replaces none of them. The place is looked up in
// m_formFields, the last loaded list, whichever form that was; for a formId without a shape no
// place is added.
ApiFields FormRequestProvider::prepareDataForForm(
    const QString& formId, ApiFields formMap, const QString& token, const QString& studentId) const
{
    ApiFields fields = std::move(formMap);
    fields.append({ u"auth_token"_s, token });
    fields.append({ u"student_id"_s, studentId });
    if (const RequestFormShape* entry = RequestFormShape::find(formId)) {
        // Absent values go out as empty texts: the backend tells the student's place by them.
        fields.append({ u"current_branch"_s, inputValue(m_formFields, u"current_branch"_s).value_or(QString()) });
        if (entry->identity == IdentityFields::BranchAndSection)
            fields.append(
                { u"current_adm_section"_s, inputValue(m_formFields, u"current_adm_section"_s).value_or(QString()) });
    }
    fields.append({ u"what_data"_s, u"post_form_data"_s });
    return fields;
}

QCoro::Task<FormSendOutcome> FormRequestProvider::sendData(QString formId, ApiFields formMap)
{
    return m_work.run(this, &FormRequestProvider::send, std::move(formId), std::move(formMap));
}

// Three flags carry the result out of the try block: accepted (the backend took it), failed
// (something threw) and told (a popup already explained). The outcome is chosen from them at the
// end.
QCoro::Task<FormSendOutcome> FormRequestProvider::send(QString formId, ApiFields formMap)
{
    const std::optional<SessionRequest> request = SessionRequest::begin(m_work);
    if (!request)
        co_return FormSendOutcome::nothingToShow;
    notifyListeners(); // sending
    bool accepted = false;
    bool failed = false;
    bool told = false; // the app's own popup says why it was not taken
    try {
        ApiFields fields = prepareDataForForm(formId, std::move(formMap), request->token(), request->studentId());
        QCoro::Task<std::optional<ApiResponse>> sending
            = registry().of<ApiProvider>().sendData(u"/vle_apis.php"_s, std::move(fields));
        const std::optional<ApiResponse> response = co_await std::move(sending);
        // Checked before anything is reset: otherwise a late answer would empty the form and
        // remove the attachment of the student who signed in next.
        if (request->stale()) {
            // Sent for the previous student: nothing of it shows over the next one's screens.
            qCDebug(lcFormRequest) << "[FormRequestProvider] answer dropped: sent before the last logout";
            co_return FormSendOutcome::nothingToShow;
        }
        accepted = isAccepted(response);
        told = response && response->shownToUser;
        if (accepted) {
            if (const RequestFormShape* entry = RequestFormShape::find(formId)) {
                // Emptied only after acceptance, so a refused form keeps its entries and its
                // picked file for another try.
                entry->state().resetFields();
                if (entry->hasAttachment())
                    registry().of<FilePickerProvider>().removeFile();
            }
        } else {
            qCDebug(lcFormRequest).noquote() << u"[FormRequestProvider] not taken: "_s
                    + (!response                   ? u"no answer"_s
                            : response->statusCode ? u"status "_s + QString::number(*response->statusCode)
                                                   : response->statusMessage);
        }
        registry().of<PopupState>().hidePopup();
    } catch (const std::exception& e) {
        qCWarning(lcFormRequest) << "[FormRequestProvider] sending failed:" << e.what();
        failed = true;
    }
    // Needed again because an exception skips the check inside the try block, and a logout may
    // have come before it was thrown.
    if (request->stale())
        co_return FormSendOutcome::nothingToShow;
    // If emptying the form threw after the backend accepted, failed is set and the outcome is
    // notTaken.
    if (accepted && !failed)
        co_return FormSendOutcome::taken;
    // No answer at all leaves told false and gives notTaken; an answer with shownToUser set gives
    // nothingToShow, unless something threw.
    co_return failed || !told ? FormSendOutcome::notTaken : FormSendOutcome::nothingToShow;
}

void FormRequestProvider::clearSessionData()
{
    m_selectedForm.reset();
    m_formFields.clear();
    m_currentPicture.reset();
    // A fetch or send still waiting then finds its request stale, so it cannot refill what was
    // emptied above.
    m_work.forget();
    notifyListeners();
}
