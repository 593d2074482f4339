/*
 * Loads the request forms through one flight and derives two lists from them: the search result
 * and the filter entries. A load reads the reply entry by entry and replaces the lists only at its
 * end, so each early exit leaves the old ones in place. The search text is kept apart from the
 * forms and applied again after a load.
 */
#include "app/providers/form_requests/request_form_provider.h"

#include <QJsonArray>
#include <QLoggingCategory>

#include "app/providers/session_request.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcRequestForms, "velmora.forms.grid")

QCoro::Task<> RequestFormProvider::fetchDynamicForms()
{
    return m_load.run(this, &RequestFormProvider::loadForms);
}

// Runs as the flight's load: its start and its end notify.
QCoro::Task<> RequestFormProvider::loadForms()
{
    notifyListeners(); // loading
    const auto request = SessionRequest::begin(m_load);
    if (!request) // signed out: nothing to ask for
        co_return;
    ApiQuery query { { u"what_data"_s, u"get_request_form"_s }, { u"student_id"_s, {} }, { u"auth_token"_s, {} } };
    const SessionReply reply = co_await request->get(m_api, u"vle_apis.php"_s, std::move(query));
    if (reply.stale) // the previous student's forms, or nobody's
        co_return;
    if (!reply.body) {
        qCDebug(lcRequestForms).noquote() << u"forms not refreshed: "_s + reply.failure;
        countFailedLoad();
        co_return;
    }
    // An empty object also keeps the old forms, but unlike the failures around it, it is not
    // counted as a failed load.
    if (reply.body->isEmpty())
        co_return;
    const QJsonValue list = reply.body->value(u"show_data"_s);
    if (!list.isArray()) {
        qCDebug(lcRequestForms) << "forms not refreshed: show_data is not a list";
        countFailedLoad();
        co_return;
    }
    // One form that does not read hides only itself.
    QList<ShowData> forms;
    const QJsonArray entries = list.toArray();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Preset for an entry that is no object, as fromJson, which gets the text to fill in, is
        // not called for it.
        QString problem = u"not an object"_s;
        const std::optional<ShowData> form
            = entries.at(i).isObject() ? ShowData::fromJson(entries.at(i).toObject(), &problem) : std::nullopt;
        if (!form) {
            qCDebug(lcRequestForms).noquote() << u"form %1 skipped: %2"_s.arg(i).arg(problem);
            continue;
        }
        forms.append(*form);
    }
    m_forms = std::move(forms);
    // Equal names stay separate entries: forms "1" and "2" both named "A" give two, and keyOf("A")
    // finds the key "1".
    m_formFilterList = { { QString(), allRequests } };
    for (const ShowData& form : std::as_const(m_forms))
        m_formFilterList.append({ form.formId().value_or(u"null"_s), form.formName().value_or(unnamedForm) });
    applyFilter();
}

void RequestFormProvider::filterForms(const QString& query)
{
    m_query = query;
    applyFilter();
    notifyListeners();
}

void RequestFormProvider::applyFilter()
{
    // An empty needle would match each named form but drop the nameless ones, so this case copies
    // the whole list.
    if (m_query.isEmpty()) {
        m_filteredForms = m_forms;
        return;
    }
    const QString needle = m_query.toLower();
    m_filteredForms.clear();
    for (const ShowData& form : std::as_const(m_forms))
        if (form.formName() && form.formName()->toLower().contains(needle))
            m_filteredForms.append(form);
}

void RequestFormProvider::setSelectedSection(const QString& name)
{
    for (const FormOption& entry : std::as_const(m_formFilterList)) {
        if (entry.name == name) {
            m_selectedFormName = entry.name;
            break;
        }
    }
    notifyListeners();
}

std::optional<QString> RequestFormProvider::keyOf(const QString& name) const
{
    for (const FormOption& entry : m_formFilterList)
        if (entry.name == name)
            return entry.key;
    // Differs from the empty key, which is the answer for "All request".
    return std::nullopt;
}

void RequestFormProvider::reset()
{
    m_forms.clear();
    m_filteredForms.clear();
    m_formFilterList = { { QString(), allRequests } };
    m_selectedFormName = allRequests;
    m_query.clear();
    m_load.forget();
    notifyListeners();
}
