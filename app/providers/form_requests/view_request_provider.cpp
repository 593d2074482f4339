/*
 * Loads the student's submitted requests and keeps two lists: all that could be read, and a copy
 * narrowed to the chosen form. Both a finished load and a new filter go through applyFilter(), so
 * the copy follows whichever changed last. Loads run on one flight, which logout forgets so that a
 * late answer is not stored.
 */
#include "app/providers/form_requests/view_request_provider.h"

#include <QJsonArray>
#include <QLoggingCategory>

#include "app/providers/session_request.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcViewRequests, "velmora.forms.requests")

QCoro::Task<> ViewRequestProvider::getViewData()
{
    return m_load.run(this, &ViewRequestProvider::loadRequests);
}

// Runs as the flight's load: its start and its end notify.
QCoro::Task<> ViewRequestProvider::loadRequests()
{
    // Tied to m_load, so that forgetting the flight makes this request stale.
    const auto request = SessionRequest::begin(m_load);
    if (!request) // signed out: nothing to ask for
        co_return;
    notifyListeners(); // loading
    ApiQuery query {
        { u"what_data"_s, u"get_form_submission_list"_s },
        { u"student_id"_s, {} },
        { u"auth_token"_s, {} },
    };
    const SessionReply reply = co_await request->get(m_api, u"vle_apis.php"_s, std::move(query));
    // Must come before the lists are touched: logout has emptied them, and storing this reply
    // would fill them again.
    if (reply.stale) { // the previous student's requests, or nobody's
        qCDebug(lcViewRequests) << "requests dropped: asked for before the last logout";
        co_return;
    }
    if (!reply.body) {
        qCDebug(lcViewRequests).noquote() << u"requests not refreshed: "_s + reply.failure;
        co_return;
    }
    const QJsonValue list = reply.body->value(u"show_data"_s);
    // A reply without show_data keeps the old list, while an empty array goes on and empties it.
    if (reply.body->isEmpty() || list.isUndefined())
        co_return;
    if (!list.isArray()) {
        qCDebug(lcViewRequests) << "requests not refreshed: show_data is not a list";
        co_return;
    }
    // One request that does not read hides only itself; both lists come from this reply.
    QList<SubmittedShowData> requests;
    const QJsonArray entries = list.toArray();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Preset for an element that is not an object, because fromJson(), which is handed this
        // text to report its own problem, is not called then.
        QString problem = u"not an object"_s;
        const std::optional<SubmittedShowData> entry
            = entries.at(i).isObject() ? SubmittedShowData::fromJson(entries.at(i).toObject(), &problem) : std::nullopt;
        if (!entry) {
            qCDebug(lcViewRequests).noquote() << u"request %1 skipped: %2"_s.arg(i).arg(problem);
            continue;
        }
        requests.append(*entry);
    }
    // Swapped in only after the whole reply is read; the flight's end does the notifying.
    m_requests = std::move(requests);
    applyFilter();
}

void ViewRequestProvider::filterByFormId(const QString& formId)
{
    m_formId = formId;
    applyFilter();
    notifyListeners();
}

// Has to run after each change of m_requests or m_formId, since the filtered list is a copy. With
// form "3" chosen, requests of forms 3, 1, 3 leave the first and the last.
void ViewRequestProvider::applyFilter()
{
    if (m_formId.isEmpty()) {
        m_filteredRequests = m_requests;
        return;
    }
    m_filteredRequests.clear();
    for (const SubmittedShowData& request : std::as_const(m_requests))
        if (request.formId() == m_formId)
            m_filteredRequests.append(request);
}

void ViewRequestProvider::clearSessionData()
{
    m_requests.clear();
    m_filteredRequests.clear();
    m_formId.clear();
    m_load.forget();
    notifyListeners();
}
