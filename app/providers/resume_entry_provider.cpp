/*
 * Sends each entry of a resume list, or one deletion, to the backend as a POST and judges the
 * answer. saveList and deleteEntry go through m_requests to sendList and sendDelete; sendList
 * starts a saveEntry for each entry, and both paths meet in post, which turns the body into a
 * Reply for succeeded() to judge. A SessionGuard taken at the start is checked after the waits and
 * before m_message or an entry is written, so an answer that arrives after a logout leaves both
 * alone.
 */
#include "app/providers/resume_entry_provider.h"

#include <QLoggingCategory>
#include <QRegularExpression>

#include <stdexcept>
#include <vector>

#include "app/providers/app_provider.h"
#include "app/providers/post_reply.h"
#include "app/providers/resume_builder_provider.h"
#include "core/data/shared_preferences_helper.h"
#include "core/data/stored_student_id.h"
#include "core/models/json_reader.h"
#include "core/models/resume_entry_request_model.h"
#include "platform/ui/provider_registry.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcResumeEntries, "velmora.resume")

namespace {

const QString kScript = u"vle_apis.php"_s;

// The words of a message that report success, as whole words: "unsuccessful" is none of them.
const QList<QStringList> kSaved { { u"success"_s }, { u"successful"_s }, { u"successfully"_s }, { u"inserted"_s },
    { u"updated"_s }, { u"nothing"_s, u"to"_s, u"update"_s } };
const QList<QStringList> kDeleted { { u"success"_s }, { u"successful"_s }, { u"successfully"_s }, { u"deleted"_s },
    { u"nothing"_s, u"to"_s, u"update"_s } };
// For the kinds whose deletion only a numeric status confirms.
const QList<QStringList> kNoWords;

// Whether the message reports what `phrases` name and says nothing against it: "not updated",
// "Record was not inserted" or "no record deleted" report a failure.
bool reports(const QString& message, const QList<QStringList>& phrases)
{
    // Straight and curly apostrophes stay inside a word, so that "wasn't" reaches the n't test
    // whole.
    static const QRegularExpression separators(u"[^\\p{L}\\p{N}'\u2019]+"_s);
    const QStringList words = message.toLower().split(separators, Qt::SkipEmptyParts);
    // A denial anywhere outweighs every word of success. "Nothing" is not one, which lets "Nothing
    // to update." through to the phrases.
    for (const QString& word : words) {
        if (word == u"not" || word == u"no" || word == u"never" || word == u"cannot" || word.endsWith(u"n't")
            || word.endsWith(u"n\u2019t"))
            return false;
    }
    // A phrase matches only as consecutive words: "Nothing to update." splits into three words and
    // matches the three-word phrase at i = 0. An empty list of phrases matches nothing.
    for (const QStringList& phrase : phrases) {
        for (qsizetype i = 0; i + phrase.size() <= words.size(); ++i)
            if (words.mid(i, phrase.size()) == phrase)
                return true;
    }
    return false;
}

// A status given as a number, or as the text of one ("200"); none for anything else.
std::optional<qint64> statusOf(const QJsonValue& value)
{
    // Text that is no whole number gives none rather than 0, so "ok" leaves the verdict to the
    // message, while " 200 " reads as 200.
    if (value.isString()) {
        bool ok = false;
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(number) : std::nullopt;
    }
    return jsonInteger(value);
}

// A key holding null counts as absent. When no key is left the result is null, not undefined, and
// returnedId tests for just that.
QJsonValue firstPresent(const QJsonObject& body, std::initializer_list<QString> keys)
{
    for (const QString& key : keys) {
        QJsonValue value = body.value(key);
        if (!value.isUndefined() && !value.isNull())
            return value;
    }
    return QJsonValue();
}

// The id the backend gave a saved entry; empty when it gave none.
QString returnedId(const QJsonObject& body)
{
    QJsonValue id = firstPresent(body, { u"id"_s, u"insert_id"_s, u"last_id"_s });
    // The nested id is read only when all three top-level keys are absent or null; a top-level "0"
    // ends the search as no id.
    if (id.isNull() && body.value(u"data"_s).isObject())
        id = body.value(u"data"_s).toObject().value(u"id"_s);
    const QString text = jsonTextForm(id).value_or(QString());
    return text == u"0" ? QString() : text;
}

bool isSaved(const QString& id)
{
    return !id.isEmpty() && id != u"0";
}

// deleteEntry is no coroutine, so the ready answer needs a task of its own. It bypasses m_requests
// and leaves m_message as it was.
QCoro::Task<bool> nothingToDelete()
{
    co_return true;
}

}

bool ResumeEntryProvider::Reply::succeeded(const QList<QStringList>& words) const
{
    // The status wins over the message: 500 with "Updated successfully" is a failure. With neither
    // of them the answer counts as refused.
    if (status)
        return *status == 200;
    return message && reports(*message, words);
}

ResumeEntryProvider::ResumeEntryProvider(ResumeEntryType type)
    : m_kind(ResumeEntryKind::of(type))
{ }

std::optional<QString> ResumeEntryProvider::studentId() const
{
    const StoredStudentId found = StoredStudentId::read(StudentIdLookup::LoginRecord);
    if (!found.recordProblem.isEmpty())
        qCDebug(lcResumeEntries).noquote() << m_kind.logTag + u"Error parsing login response: "_s + found.recordProblem;
    return found.id;
}

void ResumeEntryProvider::reset()
{
    m_requests.forget();
    m_message.clear();
    notifyListeners();
}

QCoro::Task<ResumeEntryProvider::Reply> ResumeEntryProvider::post(ApiFields fields)
{
    const ApiResponse response = co_await m_api.postRequest(kScript, std::move(fields));
    Reply reply;
    // Returns before the body is parsed, so callers test serverError first; status and message are
    // empty then.
    if (!PostReply::isAnswered(response)) {
        reply.serverError = PostReply::serverError(response);
        co_return reply;
    }
    QString problem;
    std::optional<QJsonObject> body = jsonObjectBody(response.body, &problem);
    if (!body) // the save's own catch tells it
        throw std::runtime_error(problem.toStdString());
    reply.body = std::move(*body);
    reply.status = statusOf(reply.body.value(u"status"_s));
    reply.message = jsonTextForm(reply.body.value(u"message"_s));
    co_return reply;
}

QCoro::Task<bool> ResumeEntryProvider::saveList(ResumeEntryList entries)
{
    return m_requests.run(this, &ResumeEntryProvider::sendList, std::move(entries));
}

QCoro::Task<bool> ResumeEntryProvider::sendList(ResumeEntryList entries)
{
    const SessionGuard session;
    m_message.clear();
    notifyListeners(); // loading
    if (m_kind.logsSaveStart) {
        qCDebug(lcResumeEntries).noquote() << u"--- "_s + m_kind.logTag + u"Starting Save/Update Operations ---"_s;
        qCDebug(lcResumeEntries).noquote()
            << m_kind.logTag + u"Total Items to process: "_s + QString::number(entries.size());
    }
    const QString token = SharedPreferencesHelper::authToken();
    const std::optional<QString> studentId = this->studentId();
    bool accepted = false;
    bool reload = false;
    std::optional<QString> error;
    if (studentId) {
        // All in flight together; each one writes its own failure when it ends.
        std::vector<QCoro::Task<EntryOutcome>> requests;
        requests.reserve(size_t(entries.size()));
        for (const ResumeEntryPtr& entry : entries)
            requests.push_back(saveEntry(entry, token, *studentId, session));
        accepted = true;
        // Each request is awaited even after another has failed, and the first error in list order
        // is kept: if entries 2 and 3 both throw, entry 2's text is shown. An empty list leaves
        // accepted true.
        for (QCoro::Task<EntryOutcome>& request : requests) {
            const EntryOutcome outcome = co_await std::move(request);
            accepted = accepted && outcome.accepted;
            reload = reload || outcome.insertedWithoutId;
            if (outcome.error && !error)
                error = outcome.error;
        }
    }
    if (session.expired()) // the student who saved has signed out
        co_return false;
    // This text replaces a refusal that another entry may have written to m_message.
    if (error) {
        accepted = false;
        m_message = u"An error occurred: "_s + *error;
        qCDebug(lcResumeEntries).noquote() << m_kind.saveErrorLine + *error;
    }
    // Runs even when other entries failed, because the accepted one still lacks its id. The reload
    // is another wait, so the session is checked again.
    if (reload) {
        co_await AppProvider::registry().of<ResumeBuilderProvider>().reloadResumeData();
        if (session.expired())
            co_return false;
    }
    co_return accepted;
}

QCoro::Task<ResumeEntryProvider::EntryOutcome> ResumeEntryProvider::saveEntry(
    ResumeEntryPtr entry, QString token, QString studentId, SessionGuard session)
{
    EntryOutcome outcome;
    if (!entry) { // not an entry: nothing to send
        outcome.accepted = true;
        co_return outcome;
    }
    const QString id = m_kind.entryId(*entry);
    const bool isInsert = !isSaved(id);
    ResumeEntryRequestModel request(m_kind, *entry, id, std::move(studentId),
        isInsert ? ResumeEntryRequestModel::insertKind : ResumeEntryRequestModel::updateKind);
    // A blank new entry is skipped without failing the save; a blank entry with a saved id still
    // goes out as an update.
    if (isInsert && request.isBlank()) {
        outcome.accepted = true;
        co_return outcome;
    }
    try {
        ApiFields fields = request.toMap(token);
        Reply reply = co_await post(std::move(fields));
        // The retry's answer replaces the 409 only when the server answered it; otherwise the 409
        // is judged and the entry is refused. isInsert stays true, so a retry accepted without an
        // id still leads to a reload.
        if (!reply.serverError && isInsert && m_kind.retriesConflictAsUpdate && reply.status == 409) {
            qCDebug(lcResumeEntries).noquote()
                << m_kind.logTag + u"409 Detected on Insert. Retrying with 'update'..."_s;
            request.setRequestKind(ResumeEntryRequestModel::updateKind);
            ApiFields again = request.toMap(token);
            Reply retry = co_await post(std::move(again));
            if (!retry.serverError)
                reply = std::move(retry);
        }
        if (session.expired())
            co_return outcome;
        if (reply.serverError) {
            m_message = *reply.serverError;
            co_return outcome;
        }
        // Before the answer is judged: a refused entry that the backend stored keeps its id too.
        if (const QString newId = returnedId(reply.body); !newId.isEmpty())
            entry->insert(u"id"_s, newId);
        outcome.accepted = reply.succeeded(kSaved);
        if (!outcome.accepted)
            m_message = reply.message.value_or(m_kind.saveFailureText);
        // Looks at the entry after the id was written back: an insert answered with status 200 and
        // no id gives true and makes sendList reload.
        outcome.insertedWithoutId = isInsert && outcome.accepted && !isSaved(m_kind.entryId(*entry));
    } catch (const std::exception& e) {
        // Only recorded here, since sendList checks the session before it shows the text.
        outcome.error = QString::fromUtf8(e.what());
    }
    co_return outcome;
}

QCoro::Task<bool> ResumeEntryProvider::deleteEntry(QString id)
{
    // Trimming comes before the test, so for these kinds an id of spaces or " 0 " counts as never
    // saved.
    if (m_kind.trimsId)
        id = id.trimmed();
    if (!isSaved(id))
        return nothingToDelete();
    return m_requests.run(this, &ResumeEntryProvider::sendDelete, std::move(id));
}

QCoro::Task<bool> ResumeEntryProvider::sendDelete(QString id)
{
    const SessionGuard session;
    m_message.clear();
    notifyListeners(); // loading
    const QString token = SharedPreferencesHelper::authToken();
    const std::optional<QString> studentId = this->studentId();
    bool deleted = false;
    if (studentId) {
        try {
            ApiFields fields = ResumeEntryRequestModel::forDelete(m_kind, id, *studentId).toMap(token);
            const Reply reply = co_await post(std::move(fields));
            // A logout may have come while post waited, so this check precedes the writes to
            // m_message, here and in the catch.
            if (session.expired())
                co_return false;
            if (reply.serverError) {
                m_message = *reply.serverError;
            } else {
                // With kNoWords no message can match, so an answer without a numeric status counts
                // as refused.
                deleted = reply.succeeded(m_kind.deleteAcceptedByMessage ? kDeleted : kNoWords);
                if (!deleted)
                    m_message = reply.message.value_or(u"Failed to delete entry."_s);
            }
        } catch (const std::exception& e) {
            if (session.expired())
                co_return false;
            m_message = u"An error occurred: "_s + QString::fromUtf8(e.what());
            qCDebug(lcResumeEntries).noquote() << m_kind.deleteErrorLine + QString::fromUtf8(e.what());
        }
    }
    co_return deleted;
}
