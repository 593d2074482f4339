#include "app/providers/login_provider.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>

#include <stdexcept>
#include <utility>

#include "app/providers/app_provider.h"
#include "app/providers/code_and_harassment_provider.h"
#include "core/data/preference_keys.h"
#include "core/data/secure_storage_helper.h"
#include "core/data/shared_preferences_helper.h"
#include "platform/storage/preference_store.h"
#include "core/models/app_data.h"
#include "core/models/json_reader.h"
#include "platform/ui/provider_registry.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcLogin, "velmora.login")

namespace {

const QString kDeviceCheckFailed = u"Could not check this device. Please try again."_s;

// A value that must be text when present; absent and null give none.
std::optional<QString> optionalText(const QJsonObject& object, const QString& key, const char* what)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw std::runtime_error(std::string(what) + " is not text");
    return value.toString();
}

// Any JSON value as the text the record's policy answers are compared with and the welcome-video
// link is stored as; the empty text for null and absent.
QString asText(const QJsonValue& value)
{
    return jsonTextForm(value).value_or(QString());
}

bool isNumber(const QJsonValue& value, int number)
{
    return value.isDouble() && value.toDouble() == number;
}

// The answer to a form POST of the sign-in screens: the body when it reports status 200,
// otherwise the text to show. Throws std::runtime_error for a reply of an unexpected shape.
struct FormReply {
    std::optional<QJsonObject> body;
    QString error;
};

FormReply readFormReply(const ApiResponse& reply, const QString& notFound, const QString& unauthorized)
{
    if (reply.statusCode != 200) {
        // A transport failure carries the client's user text.
        return { std::nullopt, reply.statusMessage.isEmpty() ? u"Unknown error"_s : reply.statusMessage };
    }
    if (!reply.body.isObject())
        throw std::runtime_error("The server's reply is not a JSON object");
    const QJsonObject body = reply.body.toObject();
    const QJsonValue status = body.value(u"status"_s);
    if (isNumber(status, 200))
        return { body, QString() };
    const std::optional<QString> message = optionalText(body, u"message"_s, "The reply's message");
    QString fallback = u"Unknown status code"_s;
    if (isNumber(status, 404))
        fallback = notFound;
    else if (isNumber(status, 401))
        fallback = unauthorized;
    return { std::nullopt, message.value_or(fallback) };
}

QString describe(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

std::optional<QString> acceptedOrNone(const std::optional<QString>& primary, const std::optional<QString>& secondary)
{
    const std::optional<QString>& value = primary ? primary : secondary;
    if (value && value->trimmed() == LoginProvider::accepted)
        return LoginProvider::accepted;
    return std::nullopt;
}

}

LoginProvider::LoginProvider(QObject* parent)
    : MyChangeNotifier(parent)
    , m_emailController(new platform::TextEditingController(this))
    , m_forgotEmailController(new platform::TextEditingController(this))
    , m_emailFocus(new platform::FocusNode(this))
    , m_forgotEmailFocus(new platform::FocusNode(this))
    , m_passwordController(new platform::TextEditingController(this))
    , m_passwordFocus(new platform::FocusNode(this))
{
    initializePreferences();
}

LoginProvider::~LoginProvider() = default;

void LoginProvider::setErrorMessage(const QString& message)
{
    m_errorMessage = message;
    notifyListeners();
}

void LoginProvider::setAgreeCodeConduct(std::optional<QString> value)
{
    m_agreeCodeConduct = std::move(value);
    notifyListeners();
}

void LoginProvider::setAgreeHarassmentPolicy(std::optional<QString> value)
{
    m_agreeHarassmentPolicy = std::move(value);
    notifyListeners();
}

bool LoginProvider::hasAcceptedPolicies() const
{
    return m_agreeCodeConduct == accepted && m_agreeHarassmentPolicy == accepted;
}

void LoginProvider::setForgotErrorMessage(const QString& message)
{
    m_forgotErrorMessage = message;
    notifyListeners();
}

QCoro::Task<> LoginProvider::initializePreferences()
{
    return m_restore.run(this, &LoginProvider::loadCredentials);
}

// The operations below run as their flights' loads; after each wait, the flight's guard tells
// whether the provider may still be touched.

QCoro::Task<> LoginProvider::loadCredentials()
{
    const platform::SingleFlight::Guard run = m_restore.guard();
    const std::optional<QString> email
        = co_await SecureStorageHelper::getEncryptedString(PreferenceKeys::encryptedEmail);
    if (!run.current())
        co_return;
    const std::optional<QString> password
        = co_await SecureStorageHelper::getEncryptedString(PreferenceKeys::encryptedPassword);
    if (!run.current())
        co_return;
    if (email && password && !email->isEmpty() && !password->isEmpty()) {
        m_emailController->setText(*email);
        m_passwordController->setText(*password);
        m_rememberMe = SharedPreferencesHelper::getBool(PreferenceKeys::rememberMe).value_or(false);
    }
    m_authToken = SharedPreferencesHelper::getString(PreferenceKeys::authToken);
    m_agreeCodeConduct = acceptedOrNone(SharedPreferencesHelper::getString(PreferenceKeys::agreeCodeConduct),
        SharedPreferencesHelper::getString(PreferenceKeys::agreeCodeConductValue));
    m_agreeHarassmentPolicy = acceptedOrNone(SharedPreferencesHelper::getString(PreferenceKeys::agreeHarrasmentPolicy),
        SharedPreferencesHelper::getString(PreferenceKeys::agreeHarassmentValue));
    m_preferencesReady = true;
    notifyListeners();
}

QCoro::Task<bool> LoginProvider::login(QString username, QString password)
{
    return m_loginRequest.run(this, &LoginProvider::sendLogin, std::move(username), std::move(password));
}

void LoginProvider::readDeviceDetailsAhead()
{
    if (!m_storedDetailsRead)
        m_storedDetailsRead = DeviceInformation::readStoredDetails();
}

QCoro::Task<bool> LoginProvider::sendLogin(QString username, QString password)
{
    const platform::SingleFlight::Guard run = m_loginRequest.guard();
    notifyListeners(); // loading
    bool success = false;
    try {
        const ApiFields fields {
            { u"what_data"_s, u"login_user_std"_s },
            { u"username"_s, username },
            { u"raw_pass"_s, password },
        };
        // The device lookup after a successful login waits only for the backend.
        readDeviceDetailsAhead();
        const ApiResponse reply = co_await m_api.postRequest(u"std_login_api.php"_s, fields);
        if (!run.current())
            co_return false;
        const FormReply outcome = readFormReply(reply, u"Email not found"_s, u"Invalid password"_s);
        if (outcome.body) {
            // Read before the new record replaces the stored answers with the backend's.
            CodeAndHarassmentProvider& policies = AppProvider::registry().of<CodeAndHarassmentProvider>();
            QList<CodeAndHarassmentProvider::PendingAnswer> pending = policies.pendingAnswers();
            co_await saveLoginResponse(*outcome.body);
            if (!run.current())
                co_return false;
            // Policy answers given while offline or without a token go out now, once the record
            // (and with it the token they go with) has proved good.
            policies.syncPendingAnswers(std::move(pending), *outcome.body);
            success = true;
        } else {
            m_errorMessage = outcome.error;
        }
    } catch (const std::exception& e) {
        if (!run.current())
            co_return false;
        m_errorMessage = describe(e);
    }
    if (!success)
        qCDebug(lcLogin) << "login refused:" << m_errorMessage;
    co_return success;
}

QCoro::Task<> LoginProvider::saveLoginResponse(QJsonObject record)
{
    const QString json = QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
    // Every value is checked before anything is kept, so a record of the wrong shape stores nothing.
    std::optional<QString> studentCode = optionalText(record, u"student_code"_s, "The record's student_code");
    std::optional<QString> token = optionalText(record, u"token"_s, "The record's token");
    const QJsonValue welcome = record.value(u"welcome_video"_s);
    if (!welcome.isUndefined() && !welcome.isNull() && !welcome.isBool())
        throw std::runtime_error("The record's welcome_video is not a boolean");
    const QJsonValue link = record.value(u"welcome_video_link"_s);
    m_studentCode = std::move(studentCode);
    m_authToken = std::move(token);

    const QString welcomeText = welcome.isBool() ? (welcome.toBool() ? u"true"_s : u"false"_s) : QString();
    const QString linkText = asText(link);

    {
        // The record's values reach the disk in one write.
        const platform::PreferenceStore::Batch batch;
        SharedPreferencesHelper::setString(PreferenceKeys::loginResponse, json);

        const bool codeAccepted = asText(record.value(u"agree_code_conduct"_s)).trimmed() == accepted;
        const bool harassmentAccepted = asText(record.value(u"agree_harrasment_policy"_s)).trimmed() == accepted;
        m_agreeCodeConduct = codeAccepted ? std::optional(accepted) : std::nullopt;
        m_agreeHarassmentPolicy = harassmentAccepted ? std::optional(accepted) : std::nullopt;
        if (codeAccepted) {
            SharedPreferencesHelper::setString(PreferenceKeys::agreeCodeConduct, accepted);
            SharedPreferencesHelper::setString(PreferenceKeys::agreeCodeConductValue, accepted);
        } else {
            SharedPreferencesHelper::remove(
                { PreferenceKeys::agreeCodeConduct, PreferenceKeys::agreeCodeConductValue });
        }
        if (harassmentAccepted) {
            SharedPreferencesHelper::setString(PreferenceKeys::agreeHarrasmentPolicy, accepted);
            SharedPreferencesHelper::setString(PreferenceKeys::agreeHarassmentValue, accepted);
        } else {
            SharedPreferencesHelper::remove(
                { PreferenceKeys::agreeHarrasmentPolicy, PreferenceKeys::agreeHarassmentValue });
        }

        SharedPreferencesHelper::setString(PreferenceKeys::authToken, m_authToken.value_or(QString()));
        SharedPreferencesHelper::setString(PreferenceKeys::welcomeVideo, welcomeText);
        SharedPreferencesHelper::setString(PreferenceKeys::welcomeVideoLink, linkText);
        // Signed in only once the device check has passed: a refused device must not reach the
        // dashboard by restarting the program.
        SharedPreferencesHelper::setBool(PreferenceKeys::isLoggedIn, false);
    }
    co_await saveIsViewed();
}

QCoro::Task<> LoginProvider::saveIsViewed()
{
    co_await SharedPreferencesHelper::saveIsViewed();
}

QCoro::Task<std::optional<QString>> LoginProvider::checkDeviceDetails()
{
    return m_deviceCheck.run(this, &LoginProvider::lookUpDevice);
}

QCoro::Task<std::optional<QString>> LoginProvider::lookUpDevice()
{
    const platform::SingleFlight::Guard run = m_deviceCheck.guard();
    notifyListeners(); // loading
    std::optional<QString> result;
    // Every way the lookup can fail ends with the form's message, unless the app's own popup
    // already tells the student (an expired session, a lost connection).
    bool failed = false;
    try {
        const ApiQuery query {
            { u"what_data"_s, u"getuserdata"_s },
            { u"student_id"_s, m_studentCode.value_or(QString()) },
            { u"auth_token"_s, m_authToken.value_or(QString()) },
        };
        // The device records are asked for while this computer's key is made and its details are
        // read from the protected storage (since the login went out): neither waits for the other.
        std::optional<QCoro::Task<StoredDeviceDetails>> storedRead = std::exchange(m_storedDetailsRead, std::nullopt);
        QCoro::Task<std::optional<DeviceDetails>> detailsRead
            = storedRead ? ApiService::getDeviceDetails(std::move(*storedRead)) : ApiService::getDeviceDetails();
        QCoro::Task<QJsonObject> recordsFetch = m_api.fetchDataWithParams(u"vle_apis.php"_s, query);
        const std::optional<DeviceDetails> details = co_await std::move(detailsRead);
        const QJsonObject answer = co_await std::move(recordsFetch);
        if (!run.current())
            co_return std::nullopt;
        const QString key = details ? details->value(u"uniqueKey"_s) : QString();
        const QJsonValue appData = answer.value(u"app_data"_s);
        if (answer.isEmpty()) {
            // Nothing usable came back (another success status, an expired session, a body that
            // is not an object): the student must not be left with a form that silently did nothing.
            qCDebug(lcLogin) << "device lookup failed: the answer holds nothing usable";
            failed = true;
        } else if (appData.isUndefined() || appData.isNull()) {
            m_errorMessage = u"No data found"_s;
        } else {
            const DeviceRecordMatch match = AppData::findDevice(appData, key, UnusableDeviceRecord::Fails);
            if (!match.failure.isEmpty())
                throw std::runtime_error(match.failure.toStdString());
            result = match.record ? match.record->status() : std::optional<QString>(u"new"_s);
        }
    } catch (const ApiException& e) {
        if (!run.current())
            co_return std::nullopt;
        qCDebug(lcLogin) << "device lookup failed:" << e.message();
        result.reset();
        failed = !e.shownToUser();
    } catch (const std::exception& e) {
        if (!run.current())
            co_return std::nullopt;
        qCDebug(lcLogin) << "device lookup failed:" << e.what();
        result.reset();
        failed = true;
    }
    if (failed)
        m_errorMessage = kDeviceCheckFailed;
    co_return result;
}

// Neither of the two below touches the provider after a wait: each tick of Remember Me must act,
// so they are not joined.
QCoro::Task<> LoginProvider::saveCredentials()
{
    // What the fields hold now, at the tick.
    const QString email = m_emailController->text();
    const QString password = m_passwordController->text();
    if (m_rememberMe && m_passwordError.isEmpty()) {
        const bool emailSaved
            = co_await SecureStorageHelper::saveEncryptedString(PreferenceKeys::encryptedEmail, email);
        const bool passwordSaved
            = co_await SecureStorageHelper::saveEncryptedString(PreferenceKeys::encryptedPassword, password);
        if (!emailSaved || !passwordSaved)
            qCWarning(lcLogin) << "the remembered credentials could not be stored";
        SharedPreferencesHelper::setBool(PreferenceKeys::rememberMe, true);
    } else {
        co_await SecureStorageHelper::removeEncryptedData(PreferenceKeys::encryptedEmail);
        co_await SecureStorageHelper::removeEncryptedData(PreferenceKeys::encryptedPassword);
        SharedPreferencesHelper::remove({ PreferenceKeys::rememberMe });
    }
}

QCoro::Task<> LoginProvider::clearCredentials()
{
    m_agreeCodeConduct.reset();
    m_agreeHarassmentPolicy.reset();
    notifyListeners();
    co_await SecureStorageHelper::removeEncryptedData(PreferenceKeys::encryptedEmail);
    co_await SecureStorageHelper::removeEncryptedData(PreferenceKeys::encryptedPassword);
    SharedPreferencesHelper::remove({ PreferenceKeys::rememberMe, PreferenceKeys::loginResponse,
        PreferenceKeys::authToken, PreferenceKeys::agreeCodeConduct, PreferenceKeys::agreeCodeConductValue,
        PreferenceKeys::agreeHarrasmentPolicy, PreferenceKeys::agreeHarassmentValue });
    SharedPreferencesHelper::setBool(PreferenceKeys::isLoggedIn, false);
    SharedPreferencesHelper::setBool(PreferenceKeys::isViewed, false);
    SharedPreferencesHelper::setBool(PreferenceKeys::isWatched, false);
}

void LoginProvider::setRememberMe(bool value)
{
    m_rememberMe = value;
    notifyListeners();
}

void LoginProvider::setPassword(const QString& text)
{
    if (m_passwordController->text() != text)
        m_passwordController->setText(text);
    validatePassword(text);
}

void LoginProvider::validatePassword(const QString& text)
{
    m_passwordError = text.isEmpty() ? u"Please enter your password"_s : QString();
    notifyListeners();
}

void LoginProvider::toggleNewPasswordVisibility()
{
    m_obscurePassword = !m_obscurePassword;
    notifyListeners();
}

QCoro::Task<bool> LoginProvider::forgotPasswordData(QString email)
{
    return m_forgotRequest.run(this, &LoginProvider::sendForgotPassword, std::move(email));
}

QCoro::Task<bool> LoginProvider::sendForgotPassword(QString email)
{
    const platform::SingleFlight::Guard run = m_forgotRequest.guard();
    notifyListeners(); // loading
    bool success = false;
    try {
        const ApiFields fields { { u"email"_s, email } };
        const ApiResponse reply = co_await m_api.postRequest(u"forgot_password"_s, fields);
        if (!run.current())
            co_return false;
        const FormReply outcome = readFormReply(reply, u"Email not found"_s, u"incorrect email address"_s);
        success = outcome.body.has_value();
        if (!success)
            m_forgotErrorMessage = outcome.error;
    } catch (const std::exception& e) {
        if (!run.current())
            co_return false;
        m_forgotErrorMessage = describe(e);
    }
    co_return success;
}

void LoginProvider::initForgotState()
{
    m_forgotEmailController->clear();
    m_forgotErrorMessage.clear();
}

void LoginProvider::reset()
{
    m_loginRequest.forget();
    m_deviceCheck.forget();
    m_forgotRequest.forget();
    // A read of this computer's details begun for a login before the reset is not the next one's.
    m_storedDetailsRead.reset();
    m_forgotEmailController->clear();
    m_forgotEmailFocus->unfocus();
    m_forgotErrorMessage.clear();
    // The next student must not find the previous one's password in the form.
    m_passwordController->clear();
    if (!m_rememberMe)
        m_emailController->clear();
    // Nor the previous one's token, code and policy answers behind it.
    m_studentCode.reset();
    m_authToken.reset();
    m_agreeCodeConduct.reset();
    m_agreeHarassmentPolicy.reset();
    m_errorMessage.clear();
    m_passwordError.clear();
}
