/*
 * Posts the student's profile as a form with an optional picture, and separately keeps a map of
 * edited values under fixed keys. The two do not feed each other: a save takes its values from the
 * record handed in, not from the map. Saves run through the single flight, whose running state is
 * the loading flag, and end through finish() unless a logout made them stale. The map starts out
 * filled with empty strings, and a reset blanks it again.
 */
#include "app/providers/profile_provider.h"

#include <QLoggingCategory>

#include <stdexcept>

#include "app/providers/post_reply.h"
#include "app/providers/resume_builder_provider.h"
#include "app/providers/session_request.h"
#include "core/data/stored_student_id.h"
#include "core/models/json_reader.h"
#include "core/models/profile_update_response_model.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcProfile, "velmora.resume.profile")

namespace {

// Said when the backend refuses a profile without giving a message of its own.
const QString kFailed = u"Failed to update profile."_s;

// The form fields after std_id and auth_token: the backend's name and the record's key.
const std::pair<QString, QString> kProfileFields[] = {
    { u"name"_s, u"name"_s },
    { u"linkedin_url"_s, u"linkedinUrl"_s },
    { u"bio"_s, u"bio"_s },
    { u"countryCode"_s, u"countryCode"_s },
    { u"cityCode"_s, u"cityCode"_s },
    { u"contactNumber"_s, u"contactNumber"_s },
    { u"extension"_s, u"extension"_s },
    { u"address"_s, u"address"_s },
};

}

ProfileProvider::ProfileProvider()
{
    for (const QString& key : profileKeys())
        m_profileData.insert(key, QString());
}

// The email and profilePic keys have no entry in kProfileFields: a save sends no email, and the
// picture goes only as a file.
const QStringList& ProfileProvider::profileKeys()
{
    static const QStringList keys { u"name"_s, u"email"_s, u"linkedinUrl"_s, u"bio"_s, u"profilePic"_s,
        u"countryCode"_s, u"cityCode"_s, u"contactNumber"_s, u"extension"_s, u"address"_s };
    return keys;
}

// Expects one of profileKeys(), since reset() blanks only those.
void ProfileProvider::updateField(const QString& key, const QString& value)
{
    m_profileData.insert(key, value);
    notifyListeners();
}

QCoro::Task<bool> ProfileProvider::saveProfileInfo(
    std::shared_ptr<const ResumeRecord> record, std::optional<QString> picturePath)
{
    return m_save.run(this, &ProfileProvider::sendProfile, std::move(record), std::move(picturePath));
}

QCoro::Task<bool> ProfileProvider::sendProfile(
    std::shared_ptr<const ResumeRecord> record, std::optional<QString> picturePath)
{
    m_errorMessage.clear();
    notifyListeners(); // loading

    const SessionRequest request = SessionRequest::beginWithStoredLogin(m_save);
    const std::optional<QString> studentId = StoredStudentId::ofRecord(request.loginRecord());
    if (!studentId) {
        qCDebug(lcProfile) << "[ProfileProvider] profile not sent: no student id stored";
        co_return finish(false);
    }
    // Every value as the form shows it: an untouched field goes out as the backend gave it.
    ApiFields fields {
        { u"what_data"_s, u"insert_profile_info"_s },
        { u"std_id"_s, *studentId },
        { u"auth_token"_s, {} },
    };
    // Read before the request goes out, so an edit made while the save runs is not part of it. The
    // field linkedin_url, for example, takes the record's linkedinUrl; without a record all these
    // fields go out empty.
    for (const auto& [field, key] : kProfileFields)
        fields.append({ field, record ? record->text(key) : QString() });
    // With no path, or an empty one, the form has no profile_pic field at all.
    if (picturePath && !picturePath->isEmpty())
        fields.append({ u"profile_pic"_s, ApiFile::fromPath(*picturePath) });

    SessionPost posted;
    // Kept until the stale test has passed, so that a picture that could not be read for the
    // previous student leaves no message after a logout.
    QString error;
    try {
        posted = co_await request.post(m_api, u"vle_apis.php"_s, std::move(fields));
    } catch (const std::exception& e) { // the picture could not be read
        error = QString::fromUtf8(e.what());
    }
    if (request.stale()) // a logout came meanwhile: the answer is the previous student's
        co_return false;
    if (!error.isEmpty())
        co_return finish(false, u"An error occurred: "_s + error);

    const ApiResponse& response = posted.response;
    qCDebug(lcProfile).noquote() << u"[ProfileProvider] status: "_s
            + (response.statusCode ? QString::number(*response.statusCode) : u"none"_s)
                                 << PostReply::forLog(response.body);
    // Only a 200 or 201 gets its body read; for any other status the message names the status, or
    // "Unknown" without one.
    if (!PostReply::isAnswered(response))
        co_return finish(false, PostReply::serverError(response));
    QString problem;
    const std::optional<QJsonObject> body = jsonObjectBody(response.body, &problem);
    if (!body)
        co_return finish(false, u"An error occurred: "_s + problem);
    // A body the model cannot read ends as a failed save with a message, and the exception stays
    // inside the coroutine.
    try {
        const ProfileUpdateResponseModel reply = ProfileUpdateResponseModel::fromJson(*body);
        if (reply.isSuccess())
            co_return finish(true);
        co_return finish(false, reply.message().isEmpty() ? kFailed : reply.message());
    } catch (const std::exception& e) {
        co_return finish(false, u"An error occurred: "_s + QString::fromUtf8(e.what()));
    }
}

// Does not notify: the flight's end does, once message and result are both settled. An accepted
// save passes no message and so leaves it empty.
bool ProfileProvider::finish(bool accepted, QString message)
{
    m_errorMessage = std::move(message);
    return accepted;
}

void ProfileProvider::reset()
{
    for (const QString& key : profileKeys())
        m_profileData.insert(key, QString());
    m_errorMessage.clear();
    m_save.forget();
    notifyListeners();
}

QString ProfileProvider::convertDriveUrl(const QString& url)
{
    return ResumeBuilderProvider::convertDriveUrl(url);
}
