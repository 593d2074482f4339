/*
 * Holds the resume record that the form edits and the option lists it offers, and loads both from
 * the backend. ensureLoaded() and reloadResumeData() share one single flight for the record, while
 * each option list is fetched by its own request outside that flight. A load that succeeds puts a
 * new record in place of the old; a failed or stale one leaves the current record alone. Field
 * edits are written into the current record directly.
 */
#include "app/providers/resume_builder_provider.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <QRegularExpression>

#include "app/providers/session_request.h"
#include "build_settings.h"
#include "core/data/shared_preferences_helper.h"
#include "core/data/stored_student_id.h"
#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcResume, "velmora.resume")

namespace {

const QString kScript = u"vle_apis.php"_s;

// The option list a reply gives: only a status of the number 200 with a list of objects counts.
QList<FormOptionItem> optionsOf(const QJsonObject& body)
{
    const QJsonValue data = body.value(u"data"_s);
    if (jsonInteger(body.value(u"status"_s)) != 200 || !data.isArray())
        return {};
    QList<FormOptionItem> items;
    for (const QJsonValue element : data.toArray()) {
        // One element that is not an object discards the whole list, so a partly read list is
        // never offered.
        if (!element.isObject())
            return {};
        items.append(FormOptionItem::fromJson(element.toObject()));
    }
    return items;
}

}

// Starts from the defaults, so that updateField() has a record to write to before any load.
ResumeBuilderProvider::ResumeBuilderProvider()
    : m_resumeData(std::make_shared<ResumeRecord>(ResumeRecord::defaults()))
{ }

QCoro::Task<> ResumeBuilderProvider::ensureLoaded()
{
    QCoro::Task<> load = m_load.run(this, &ResumeBuilderProvider::loadResumeData);
    if (!m_optionsAsked) {
        // Set before the requests start and not cleared by reset(), so later calls do not ask
        // again, even after a failed request.
        m_optionsAsked = true;
        // The tasks are not awaited: each request runs on by itself. fetchFormOptions() takes the
        // type by value because it outlives this loop's strings.
        for (const auto& type : { u"institute"_s, u"qualification"_s, u"result_status"_s, u"experience"_s })
            fetchFormOptions(type);
    }
    return load;
}

QCoro::Task<> ResumeBuilderProvider::reloadResumeData()
{
    // A load under way may have been answered before the backend took the latest change.
    const platform::SingleFlight::Guard provider = m_load.guard();
    // Waits for the running load to end, so that the one below is asked for after the change and
    // can include it.
    co_await m_load.join();
    if (!provider.current()) // reset (a logout) or gone meanwhile
        co_return;
    co_await m_load.run(this, &ResumeBuilderProvider::loadResumeData);
}

QCoro::Task<> ResumeBuilderProvider::loadResumeData()
{
    // Asked for signed out too, with empty values.
    const SessionRequest request = SessionRequest::beginWithStoredLogin(m_load);
    notifyListeners(); // loading
    ApiQuery query {
        { u"std_id"_s, request.studentId() },
        { u"auth_token"_s, {} },
        { u"what_data"_s, u"get_profile_case"_s },
    };
    const SessionReply reply = co_await request.get(m_api, kScript, std::move(query));
    if (reply.stale) // the previous student's resume
        co_return;
    // This reply reports success with the text "success", unlike the option lists, which use the
    // number 200.
    if (!reply.body) {
        qCDebug(lcResume).noquote() << u"[ResumeBuilderProvider] resume not loaded: "_s + reply.failure;
    } else if (reply.body->value(u"status"_s) != QJsonValue(u"success"_s)) {
        qCDebug(lcResume) << "[ResumeBuilderProvider] resume not loaded: the reply does not report success";
    } else {
        const QJsonValue message = reply.body->value(u"message"_s);
        QString problem;
        std::optional<ResumeRecord> record;
        // A missing or null message is passed on as an empty object; any other kind, such as a
        // string or a list, is refused and the current record stays.
        if (message.isUndefined() || message.isNull() || message.isObject())
            record = ResumeRecord::fromMessage(message.toObject(), &problem);
        else
            problem = u"message: expected an object, found "_s + jsonKindName(message);
        if (record) {
            record->set(u"profilePic"_s, QJsonValue(convertDriveUrl(record->text(u"profilePic"_s))));
            // A new object replaces the old one, so whoever still holds the earlier pointer keeps
            // the values it had.
            m_resumeData = std::make_shared<ResumeRecord>(std::move(*record));
        } else {
            qCDebug(lcResume).noquote() << u"[ResumeBuilderProvider] resume not read: "_s + problem;
        }
    }
}

QCoro::Task<> ResumeBuilderProvider::fetchFormOptions(QString type)
{
    m_optionsLoading.insert(type, true);
    notifyListeners();
    const std::optional<QString> studentId = StoredStudentId::read(StudentIdLookup::LoginRecord).id;
    QList<FormOptionItem> options;
    if (studentId) {
        QString token = SharedPreferencesHelper::authToken();
        if (token.isEmpty())
            token = BuildSettings::RESUME_OPTIONS_AUTH_TOKEN();
        ApiQuery query {
            { u"std_id"_s, *studentId },
            { u"what_data"_s, u"get_form_options"_s },
            { u"auth_token"_s, token },
            { u"type"_s, type },
        };
        // The lists are the same for every student: a reply that comes after a logout is kept.
        try {
            const QJsonObject body = co_await m_api.fetchDataWithParams(kScript, std::move(query));
            options = optionsOf(body);
        } catch (const ApiException& e) {
            qCDebug(lcResume).noquote() << u"[ResumeBuilderProvider] options not loaded: "_s + e.message();
        }
    }
    // Also reached without a student id and after an ApiException: the empty list then replaces
    // any earlier one, and the loading flag does not stay on.
    m_formOptions.insert(type, options);
    m_optionsLoading.insert(type, false);
    notifyListeners();
}

// Changes the shared record in place, so the edit is seen by everyone holding the current pointer.
void ResumeBuilderProvider::updateField(const QString& key, ResumeRecord::Value value)
{
    m_resumeData->set(key, std::move(value));
    notifyListeners();
}

// Drops the student's record for fresh defaults and forgets the load under way. The option lists
// stay, being the same for every student.
void ResumeBuilderProvider::reset()
{
    m_resumeData = std::make_shared<ResumeRecord>(ResumeRecord::defaults());
    m_load.forget();
    notifyListeners();
}

QString ResumeBuilderProvider::convertDriveUrl(const QString& url)
{
    // Takes the id after "file/d/" or "id=" and stops at the first character that is not a letter,
    // digit, underscore or hyphen: "file/d/AbC_12/view" gives AbC_12, and the result ends in
    // "/d/AbC_12". An address on another host, or without such an id, comes back unchanged.
    static const QRegularExpression fileId(u"(?:file/d/|id=)([a-zA-Z0-9_-]+)"_s);
    if (url.isEmpty() || !url.contains(BuildSettings::FILE_SHARING_HOST()))
        return url;
    const QRegularExpressionMatch match = fileId.match(url);
    if (!match.hasMatch())
        return url;
    return u"https://"_s + BuildSettings::FILE_SHARING_IMAGE_HOST() + u"/d/"_s + match.captured(1);
}
