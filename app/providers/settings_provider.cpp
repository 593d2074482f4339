/*
 * Builds the settings request, sends it, and turns the reply into a failure text or stored fields.
 * The path made by settingsRequestPath goes to fetchData, which hands an accepted object to
 * extractKeys to pick out the service and contact values. After the wait, a member is written only
 * once the session guard has shown that no logout came between, so a late reply cannot refill what
 * reset emptied.
 */
#include "app/providers/settings_provider.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <QUrl>

#include "build_settings.h"
#include "core/data/session_guard.h"
#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcSettings, "velmora.settings")

namespace {

QString encoded(const QString& value)
{
    // Percent-encoding leaves plain ASCII, so the Latin-1 step loses nothing. An id "a&b" becomes
    // "a%26b" and cannot begin a parameter of its own.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// The list under `key`, or the reason it is not one.
std::optional<QJsonArray> listAt(const QJsonObject& reply, const QString& key, QString* error)
{
    const QJsonValue value = reply.value(key);
    if (value.isArray())
        return value.toArray();
    if (error)
        *error = key + u" is "_s + jsonKindName(value) + u", not a list"_s;
    return std::nullopt;
}

}

std::optional<QString> SettingsProvider::settingsRequestPath(const std::optional<QString>& studentId)
{
    if (!studentId || studentId->isEmpty())
        return std::nullopt;
    return u"vle_apis.php?what_data=getsetting&student_id="_s + encoded(*studentId) + u"&auth_token="_s
        + encoded(BuildSettings::SETTINGS_AUTH_TOKEN()) + u"&type="_s;
}

QCoro::Task<std::optional<QString>> SettingsProvider::fetchData(QString path)
{
    m_errorMessage.reset();
    notifyListeners();

    // Must be created before the co_await: it marks the session the request belongs to, and one
    // made afterwards could not tell that a logout had happened during the wait.
    const SessionGuard session;
    const ApiResponse reply = co_await m_api.getRequest(std::move(path));
    if (session.expired()) {
        // The previous student's settings: the logout has cleared what they gave.
        qCDebug(lcSettings) << "[SettingsProvider] settings reply dropped: asked for before the last logout";
        co_return std::nullopt;
    }

    // This request's own failure: another one may have ended meanwhile with its own.
    std::optional<QString> failure;
    if (reply.statusCode == 200) {
        QJsonValue body = reply.body;
        QString problem;
        // The object may arrive wrapped as JSON text. It is unwrapped once, and text that does not
        // parse leaves its reason in `problem`, which is tested first below.
        if (body.isString()) {
            if (const std::optional<QJsonValue> decoded = parseJsonText(body.toString().toUtf8(), &problem))
                body = *decoded;
            else
                body = QJsonValue(QJsonValue::Undefined);
        }
        if (!problem.isEmpty()) {
            failure = unexpectedErrorPrefix + u"the reply is not JSON: "_s + problem;
        } else if (body.isObject()) {
            const QJsonObject object = body.toObject();
            const QJsonValue status = object.value(u"status"_s);
            if (status.isDouble() && status.toDouble() == 401) {
                failure = unauthorizedText;
            } else {
                // Stored before the fields are read, so settingsData holds the new reply even when
                // extractKeys then rejects a part of it.
                m_settingsData = object;
                if (!extractKeys(object, &problem))
                    failure = unexpectedErrorPrefix + problem;
            }
        }
        // A list, a number or null holds no settings: nothing is taken and nothing is said.
    } else {
        failure = reply.statusMessage.isEmpty() ? serverErrorText : reply.statusMessage;
    }
    if (failure) {
        m_errorMessage = failure;
        qCDebug(lcSettings).noquote() << u"[SettingsProvider] settings not loaded: "_s + *failure;
    }
    notifyListeners();
    co_return failure;
}

bool SettingsProvider::extractKeys(const QJsonObject& reply, QString* error)
{
    // A missing key is no error and leaves the earlier values. A key present with null or another
    // kind ends the method here, before the contacts are read.
    if (reply.contains(u"face_verification"_s)) {
        const std::optional<QJsonArray> services = listAt(reply, u"face_verification"_s, error);
        if (!services)
            return false;
        // Url and key are taken independently and the last one found wins: [{url: A, key: K},
        // {url: B}] ends with B and K.
        for (const auto& element : *services) {
            if (!element.isObject())
                continue;
            const QJsonObject service = element.toObject();
            if (const std::optional<QString> url = jsonTextForm(service.value(u"url"_s)))
                m_faceVerificationUrl = url;
            if (const std::optional<QString> key = jsonTextForm(service.value(u"key"_s)))
                m_faceVerificationKey = key;
        }
    }
    if (reply.contains(u"contact_information"_s)) {
        const std::optional<QJsonArray> contacts = listAt(reply, u"contact_information"_s, error);
        if (!contacts)
            return false;
        for (const auto& element : *contacts) {
            if (!element.isObject())
                continue;
            const QJsonObject contact = element.toObject();
            const QJsonValue name = contact.value(u"name"_s);
            // Unlike the url and key above, a contact without a usable key1 clears its field,
            // while a contact absent from the list keeps its earlier value.
            const std::optional<QString> value = jsonTextForm(contact.value(u"key1"_s));
            if (name == u"whatsapps"_s)
                m_whatsappNumber = value;
            else if (name == u"email"_s)
                m_supportEmail = value;
            else if (name == u"phone"_s)
                m_supportPhone = value;
        }
    }
    return true;
}

void SettingsProvider::reset()
{
    m_settingsData.reset();
    m_faceVerificationUrl.reset();
    m_faceVerificationKey.reset();
    m_whatsappNumber.reset();
    m_supportEmail.reset();
    m_supportPhone.reset();
}
