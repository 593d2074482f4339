/*
 * Fetches the workshop scores for the signed-in student and keeps them with the last error text.
 * Both public fetch methods lead to the same coroutine through one single-flight load, which sends
 * a session-bound request and passes a usable body on to be checked and parsed. Scores are
 * replaced only by a reply that parsed.
 */
#include "app/providers/workshop_provider.h"

#include <QLoggingCategory>

#include "app/providers/session_request.h"
#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcWorkshops, "velmora.workshops")

QCoro::Task<> WorkshopProvider::fetchWorkshopData()
{
    return m_load.run(this, &WorkshopProvider::fetch);
}

QCoro::Task<> WorkshopProvider::ensureLoaded()
{
    return m_load.runOnce(this, &WorkshopProvider::fetch);
}

QCoro::Task<> WorkshopProvider::fetch()
{
    // Without session details no request is sent. The message needs no notification of its own
    // here, because the end of the load notifies.
    const auto request = SessionRequest::begin(m_load);
    if (!request) {
        m_errorMessage = u"Authentication details not found"_s;
        co_return;
    }
    m_errorMessage.clear();
    notifyListeners(); // loading
    ApiQuery query {
        { u"std_id"_s, request->studentId() },
        { u"auth_token"_s, {} },
        { u"what_data"_s, u"combined_student_data_get"_s },
    };
    const SessionReply reply = co_await request->get(m_api, u"vle_apis.php"_s, std::move(query));
    if (reply.stale) { // the previous student's scores: the reset already ended the load
        qCDebug(lcWorkshops) << "workshop scores dropped: asked for before the last logout";
        co_return;
    }
    if (reply.body)
        takeReply(*reply.body);
    else
        m_errorMessage = reply.failure;
}

// On every failure the scores of the last good reply stay.
void WorkshopProvider::takeReply(const QJsonObject& body)
{
    // The message decides the error text: "Closed" is shown as it is, "  " or a missing one gives
    // "Failed to load workshop data", and a number such as 5 gives "An unexpected error occurred".
    if (body.isEmpty() || jsonInteger(body.value(u"status"_s)) != 200) {
        const QJsonValue message = body.value(u"message"_s);
        if (message.isString() && !message.toString().trimmed().isEmpty())
            m_errorMessage = message.toString();
        else if (message.isNull() || message.isUndefined() || message.isString())
            // A blank message says nothing: the failure must still show as one.
            m_errorMessage = u"Failed to load workshop data"_s;
        else
            m_errorMessage = u"An unexpected error occurred"_s;
        qCDebug(lcWorkshops).noquote() << u"workshop scores refused: "_s + m_errorMessage;
        return;
    }
    QString problem;
    std::optional<WorkshopScoresResponse> scores = WorkshopScoresResponse::fromJson(body, &problem);
    if (!scores) {
        qCDebug(lcWorkshops).noquote() << u"workshop scores not read: "_s + problem;
        m_errorMessage = u"An unexpected error occurred"_s;
        return;
    }
    m_workshopScores = scores->workshopScores();
    m_errorMessage.clear();
}

void WorkshopProvider::reset()
{
    m_workshopScores.clear();
    m_errorMessage.clear();
    // The load is forgotten before listeners are told, so they already see isLoading() as false.
    m_load.forget();
    notifyListeners();
}
