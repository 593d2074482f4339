/*
 * Takes a student's answer to one of two policies, stores it on this computer, posts it and then
 * moves the page on. The local copies are written before the post, so an answer survives a failed
 * post and is marked as pending. At a sign-in, pendingAnswers() collects such answers and
 * syncPendingAnswers() posts them again, using a counter per policy to notice answers given in the
 * meantime. Once no other policy is open, the dashboard is opened and the device details are
 * posted without holding up the student. Failures go to the debug log and not to the caller.
 */
#include "app/providers/code_and_harassment_provider.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonValue>
#include <QList>
#include <QLoggingCategory>

#include <exception>

#include "app/providers/app_provider.h"
#include "app/providers/login_provider.h"
#include "app/providers/policy_answer_page.h"
#include "app/routes/app_routes.h"
#include "core/api/api_provider.h"
#include "core/data/preference_keys.h"
#include "core/data/shared_preferences_helper.h"
#include "core/models/json_reader.h"
#include "core/utils/app_version.h"
#include "platform/ui/provider_registry.h"
#include "app/states/popup_state.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcPolicies, "velmora.policies")

namespace {

// Where each policy's answer is kept.
struct PolicyKeys {
    QString recordKey; // in the login record
    QString preference; // both preference keys hold the same value
    QString preferenceValue;
    // Name of a boolean preference that is true while the backend has not confirmed the stored
    // answer.
    QString pendingSync;
    // Selects the answer counter and the login provider's setter that belong to this policy.
    bool isCodeOfConduct;
};

// A type other than codeConduct gets the harassment keys, even an unknown one. Both key sets are
// function statics, so the returned reference stays valid across the waits of the coroutines that
// hold it.
const PolicyKeys& keysFor(const QString& type)
{
    static const PolicyKeys codeOfConduct { u"agree_code_conduct"_s, PreferenceKeys::agreeCodeConduct,
        PreferenceKeys::agreeCodeConductValue, PreferenceKeys::codeConductPendingSync, true };
    static const PolicyKeys harassment { u"agree_harrasment_policy"_s, PreferenceKeys::agreeHarrasmentPolicy,
        PreferenceKeys::agreeHarassmentValue, PreferenceKeys::harassmentPendingSync, false };
    return type == CodeAndHarassmentProvider::codeConduct ? codeOfConduct : harassment;
}

// The stored answer of a policy: its first key, or the second when the first is absent.
QString storedAnswer(const PolicyKeys& keys)
{
    // Presence decides, not content: a first key that holds the empty text still wins over the
    // second.
    if (const auto value = SharedPreferencesHelper::getString(keys.preference))
        return *value;
    return SharedPreferencesHelper::getString(keys.preferenceValue).value_or(QString());
}

// A record value as the text a form field carries; the empty text for absent and null.
QString fieldText(const QJsonValue& value)
{
    return jsonTextForm(value).value_or(QString());
}

QString statusText(const ApiResponse& response)
{
    return response.statusCode ? u"HTTP "_s + QString::number(*response.statusCode) : u"no answer"_s;
}

}

void CodeAndHarassmentProvider::reset()
{
    // The answer counters are left alone, so that generations read before the logout can still be
    // compared afterwards.
    m_answers.forget();
}

QString CodeAndHarassmentProvider::agreeDatetime(std::chrono::system_clock::time_point at)
{
    using namespace std::chrono;
    const qint64 micros = duration_cast<microseconds>(at.time_since_epoch()).count();
    // Rounds down for times before 1970 as well, where plain division would round towards zero.
    // For -1 microsecond this gives (-1 - 999) / 1000 = -1, and the rest below becomes -1 + 1000 =
    // 999, so the rest stays within 0 to 999.
    const qint64 millis = micros >= 0 ? micros / 1000 : (micros - 999) / 1000;
    const int microRest = int(micros - millis * 1000);
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(millis, Qt::LocalTime);
    QString text = local.toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s);
    // The zero padding keeps the digits in their places: 7 microseconds after .123 must read
    // .123007, not .1237.
    if (microRest != 0)
        text += u"%1"_s.arg(microRest, 3, 10, QChar(u'0'));
    return text;
}

// Reports each outcome as true or false; exceptions from the request are caught here, so callers
// need no handling of their own. The parameters are taken by value because they must outlive the
// caller's variables while the request waits.
QCoro::Task<bool> CodeAndHarassmentProvider::postAnswer(QString token, QString studentId, QString answer, QString type)
{
    ApiFields fields {
        { u"what_data"_s, u"code_conduct_post"_s },
        { u"auth_token"_s, token },
        { u"student_id"_s, studentId },
        { u"agree_value"_s, answer },
        { u"agree_datetime"_s, agreeDatetime(std::chrono::system_clock::now()) },
        { u"type"_s, type },
    };
    try {
        const ApiResponse response = co_await m_api.postRequest(u"vle_apis.php"_s, std::move(fields));
        const QJsonValue status = response.body.isObject() ? response.body.toObject().value(u"status"_s) : QJsonValue();
        // HTTP 200 alone is not enough: the body must also carry the number 200 as its status. A
        // status of "200" as text counts as not confirmed, which keeps the answer pending.
        const bool confirmed = response.statusCode == 200 && status.isDouble() && status.toDouble() == 200;
        if (!confirmed)
            qCDebug(lcPolicies).noquote() << "[CodeAndHarassmentProvider]" << type
                                          << "answer not confirmed:" << statusText(response) << response.statusMessage;
        co_return confirmed;
    } catch (const std::exception& e) {
        qCDebug(lcPolicies).noquote() << "[CodeAndHarassmentProvider]" << type
                                      << "answer not posted:" << QString::fromUtf8(e.what());
        co_return false;
    }
}

QCoro::Task<> CodeAndHarassmentProvider::sendCodeAndHarassmentData(PolicyAnswerPage* page, QString answer, QString type)
{
    // The page's widget is wrapped before anything can wait, because the plain page pointer cannot
    // tell later whether the page still exists. page must not be null here.
    return m_answers.run(this, &CodeAndHarassmentProvider::answerPolicy, QPointer<QWidget>(page->asWidget()), page,
        std::move(answer), std::move(type));
}

QCoro::Task<> CodeAndHarassmentProvider::answerPolicy(
    QPointer<QWidget> context, PolicyAnswerPage* page, QString answer, QString type)
{
    notifyListeners(); // busy
    const PolicyKeys& keys = keysFor(type);
    // Read before the post suspends, so the answer goes out under the session in which it was
    // given.
    const QString token = SharedPreferencesHelper::authToken();

    // The answer goes into the stored login record too; a record that cannot take it stays as it was.
    QString studentId;
    if (const auto text = SharedPreferencesHelper::getString(PreferenceKeys::loginResponse)) {
        // Text that does not parse gives a document without an object, so id is simply undefined
        // until the check below sorts that case out.
        const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
        const QJsonValue id = doc.object().value(u"student_id"_s);
        if (!doc.isObject()) {
            qCDebug(lcPolicies) << "[CodeAndHarassmentProvider] the stored login record is not an object";
        } else if (!id.isString() && !id.isUndefined() && !id.isNull()) {
            qCDebug(lcPolicies) << "[CodeAndHarassmentProvider] the login record's student_id is not text";
        } else {
            // An absent or null id becomes the empty text; the record still takes the answer and
            // the post goes out with an empty student_id.
            studentId = id.toString();
            QJsonObject record = doc.object();
            record.insert(keys.recordKey, answer);
            SharedPreferencesHelper::setString(
                PreferenceKeys::loginResponse, QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
        }
    }

    // Counted before the post suspends. If syncPendingAnswers() is working on an answer read at
    // count 1, it now finds 2 and leaves the flag to this newer answer.
    int& answers = keys.isCodeOfConduct ? m_codeConductAnswers : m_harassmentAnswers;
    ++answers;
    SharedPreferencesHelper::setString(keys.preference, answer);
    SharedPreferencesHelper::setString(keys.preferenceValue, answer);
    // The preferences already hold the answer, so a registry without a login provider costs only
    // the in-memory copy; the post goes ahead regardless.
    try {
        LoginProvider& login = AppProvider::registry().of<LoginProvider>();
        if (keys.isCodeOfConduct)
            login.setAgreeCodeConduct(answer);
        else
            login.setAgreeHarassmentPolicy(answer);
    } catch (const std::exception& e) {
        qCDebug(lcPolicies) << "[CodeAndHarassmentProvider] no login provider:" << e.what();
    }

    bool synchronised = false;
    // Without a token nothing is posted and synchronised stays false, so the answer is treated
    // like one whose post failed.
    if (!token.isEmpty())
        synchronised = co_await postAnswer(token, studentId, answer, type);
    // Written for both outcomes: a confirmation clears a flag left by an earlier attempt, while a
    // failure sets it for pendingAnswers() to find.
    SharedPreferencesHelper::setBool(keys.pendingSync, !synchronised);
    // On from the page before the flag is lowered: the page is not shown idle in between.
    if (context)
        handleLoginResponse(context, page, answer, type);
}

// Chooses the next page from the answer just given and the stored state of the other policy. A
// denial leads to the login page, an acceptance with the other policy still open leads to that
// policy, and otherwise the dashboard opens.
void CodeAndHarassmentProvider::handleLoginResponse(
    QPointer<QWidget> context, PolicyAnswerPage* page, const QString& answer, const QString& type)
{
    if (!context)
        return;
    // The preference keys are the fallback: a non-empty value in the login record, read next,
    // replaces them.
    QString codeStatus = storedAnswer(keysFor(codeConduct));
    QString harassmentStatus = storedAnswer(keysFor(harrasmentPolicy));
    if (const auto record = SharedPreferencesHelper::loginRecord()) {
        if (const QString v = fieldText(record->value(u"agree_code_conduct"_s)); !v.isEmpty())
            codeStatus = v;
        if (const QString v = fieldText(record->value(u"agree_harrasment_policy"_s)); !v.isEmpty())
            harassmentStatus = v;
    }

    if (answer == denied) {
        // Lowered before the page changes, so the login screen opens with the student already
        // marked as signed out.
        SharedPreferencesHelper::setBool(PreferenceKeys::isLoggedIn, false);
        // The login screen starts fresh: the password of the sign-in that led here is not kept.
        try {
            AppProvider::registry().of<LoginProvider>().passwordController().clear();
        } catch (const std::exception& e) {
            qCDebug(lcPolicies) << "[CodeAndHarassmentProvider] no login provider:" << e.what();
        }
        page->openAlone(AppRoutes::login);
        return;
    }
    // True when this policy was accepted but the other was not. Accepting code_conduct while the
    // harassment answer is empty or "denied" gives true; once that answer is "accepted" it gives
    // false and the dashboard opens.
    const bool otherPolicyOpen = (type == harrasmentPolicy && answer == accepted && codeStatus != accepted)
        || (type == codeConduct && answer == accepted && harassmentStatus != accepted);
    if ((codeStatus == accepted && harassmentStatus == accepted) || !otherPolicyOpen) {
        SharedPreferencesHelper::setBool(PreferenceKeys::isLoggedIn, true);
        page->openAlone(AppRoutes::dashboard);
        // Not awaited, so the student does not wait for the device post: a QCoro task starts when
        // called and runs on after its handle is dropped. It gets the guarded context, since
        // openAlone() may already have ended the page.
        sendDataInternal(context);
        return;
    }
    // The other policy is still to be answered: it takes this page's place.
    page->replaceWith(type == harrasmentPolicy ? AppRoutes::codeOfConduct : AppRoutes::harassmentPolicy);
}

QCoro::Task<> CodeAndHarassmentProvider::sendDataInternal(QPointer<QWidget> context)
{
    // Record and token are both read before any wait and handed to sendData() by value, so a
    // logout in the meantime does not change whose details are posted.
    const std::optional<QJsonObject> record = SharedPreferencesHelper::loginRecord();
    const QString token = SharedPreferencesHelper::authToken();
    if (!record) {
        qCDebug(lcPolicies) << "[CodeAndHarassmentProvider] device details not posted: no readable login record";
        co_return;
    }
    if (!context)
        co_return;
    co_await sendData(context, *record, token);
}

// Gathers the app version and the device identity, one after the other, and posts them with fields
// of the login record. Both lookups suspend, which is why the page is held through a QPointer and
// tested again before it matters.
QCoro::Task<> CodeAndHarassmentProvider::sendData(QPointer<QWidget> context, QJsonObject loginRecord, QString token)
{
    // Fails in silence for the student; the debug console says why (never the token or the record).
    try {
        const QString version = co_await ::getAppVersion();
        if (!context) {
            qCDebug(lcPolicies) << "[CodeAndHarassmentProvider] device details not posted: the page closed first";
            co_return;
        }
        // Without a readable device identity the post still goes, its device fields empty: the
        // backend learns of the sign-in all the same.
        const std::optional<DeviceDetails> read = co_await ApiService::getDeviceDetails();
        if (!read)
            qCDebug(lcPolicies) << "[CodeAndHarassmentProvider] no device identity: its fields go empty";
        const DeviceDetails details = read.value_or(DeviceDetails());
        // Some field names differ from what they carry: device_mac_address holds "App version:"
        // followed by the version, and device_version holds the device's model_no. Record values
        // missing or null go as empty texts.
        ApiFields fields {
            { u"profile_image"_s, u""_s },
            { u"student_id"_s, fieldText(loginRecord.value(u"student_id"_s)) },
            { u"student_code"_s, fieldText(loginRecord.value(u"student_code"_s)) },
            { u"name"_s, fieldText(loginRecord.value(u"name"_s)) },
            { u"data_points"_s, u""_s },
            { u"device_id"_s, details.value(u"uniqueKey"_s) },
            { u"device_name"_s, details.value(u"brand"_s) },
            { u"ip_address"_s, details.value(u"ip_address"_s) },
            { u"device_mac_address"_s, QString(u"App version:"_s + version) },
            { u"device_type"_s, details.value(u"device_type"_s) },
            { u"fb_device_token"_s, details.value(u"firebase_token"_s) },
            { u"auth_token"_s, token },
            { u"device_version"_s, details.value(u"model_no"_s) },
        };
        ApiProvider& api = AppProvider::registry().of<ApiProvider>();
        const std::optional<ApiResponse> response = co_await api.sendData(u"/student_app_data"_s, std::move(fields));
        // The two failures have different sources for their reason: without a response it is the
        // provider's message, with one it is the response's own status.
        if (!response)
            qCDebug(lcPolicies).noquote() << "[CodeAndHarassmentProvider] device details not posted:" << api.message();
        else if (response->statusCode != 200)
            qCDebug(lcPolicies).noquote()
                << "[CodeAndHarassmentProvider] device details not posted:" << statusText(*response)
                << response->statusMessage;
        else
            qCDebug(lcPolicies) << "[CodeAndHarassmentProvider] device details posted";
        // Reached after a refused post as well as an accepted one, but skipped when an exception
        // was thrown or the page is gone.
        if (context)
            AppProvider::registry().of<PopupState>().hidePopup();
    } catch (const std::exception& e) {
        qCDebug(lcPolicies).noquote() << "[CodeAndHarassmentProvider] device details not posted:"
                                      << QString::fromUtf8(e.what());
    }
}

// Takes a snapshot without waiting. The counter value stored with each answer lets the later sync
// tell whether the student has answered that policy again since.
QList<CodeAndHarassmentProvider::PendingAnswer> CodeAndHarassmentProvider::pendingAnswers() const
{
    QList<PendingAnswer> pending;
    for (const QString& type : { codeConduct, harrasmentPolicy }) {
        const PolicyKeys& keys = keysFor(type);
        // A flag that was never written counts as nothing pending.
        if (!SharedPreferencesHelper::getBool(keys.pendingSync).value_or(false))
            continue;
        const QString answer = storedAnswer(keys);
        if (answer.isEmpty())
            continue; // nothing left to send; the flag stays as it is
        pending.append({ type, answer, keys.isCodeOfConduct ? m_codeConductAnswers : m_harassmentAnswers });
    }
    return pending;
}

// Works through the answers one at a time. The list and the record are copies owned by the
// coroutine, so p stays valid across the waits even when the caller does not wait for the result.
QCoro::Task<> CodeAndHarassmentProvider::syncPendingAnswers(QList<PendingAnswer> pending, QJsonObject loginRecord)
{
    const QJsonValue tokenValue = loginRecord.value(u"token"_s);
    const QJsonValue idValue = loginRecord.value(u"student_id"_s);
    // Only a text is accepted; a token of another kind counts as none, and the posts below are
    // then skipped.
    const QString token = tokenValue.isString() ? tokenValue.toString() : QString();
    const QString studentId = idValue.isString() ? idValue.toString() : QString();
    // False once the student has answered the same policy after the snapshot. The flag then
    // describes the newer answer and must not be cleared on behalf of the old one.
    const auto stillLatest = [this](const PendingAnswer& p) {
        return p.generation == (keysFor(p.type).isCodeOfConduct ? m_codeConductAnswers : m_harassmentAnswers);
    };

    for (const PendingAnswer& p : pending) {
        const PolicyKeys& keys = keysFor(p.type);
        // The backend already has this answer: sending it again would only give it a new date.
        if (fieldText(loginRecord.value(keys.recordKey)).trimmed() == p.answer) {
            // Tested here too, since the posts of earlier entries may have waited long enough for
            // a new answer to be given.
            if (stillLatest(p))
                SharedPreferencesHelper::setBool(keys.pendingSync, false);
            continue;
        }
        // The flag stays set, so that a later sign-in with a token can send the answer.
        if (token.isEmpty())
            continue;
        const bool confirmed = co_await postAnswer(token, studentId, p.answer, p.type);
        // The counter is compared after the wait, not before: an answer read at generation 1 and
        // confirmed when the counter is at 2 leaves the flag alone.
        if (confirmed && stillLatest(p)) {
            SharedPreferencesHelper::setBool(keys.pendingSync, false);
            qCDebug(lcPolicies).noquote() << "[CodeAndHarassmentProvider] pending" << p.type << "answer synchronised";
        }
    }
}
