#include "app/providers/password_provider.h"

#include <QJsonValue>
#include <QLoggingCategory>

#include <exception>

#include "app/providers/post_reply.h"
#include "app/providers/session_request.h"
#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcPassword, "velmora.password")

namespace {

std::optional<QString> required(const QString& text, const QString& error)
{
    if (text.isEmpty())
        return error;
    return std::nullopt;
}

// The backend writes its status as a number or as its text.
bool isOk(const QJsonValue& status)
{
    return status.toInt(-1) == 200 || status.toString() == u"200"_s;
}

}

PasswordProvider::PasswordProvider()
{
    connect(&m_currentFocus, &platform::FocusNode::focusChanged, this, [this] { notifyListeners(); });
}

void PasswordProvider::toggleCurrentPasswordVisibility()
{
    m_obscureCurrent = !m_obscureCurrent;
    notifyListeners();
}

void PasswordProvider::toggleNewPasswordVisibility()
{
    m_obscureNew = !m_obscureNew;
    notifyListeners();
}

void PasswordProvider::toggleConfirmPasswordVisibility()
{
    m_obscureConfirm = !m_obscureConfirm;
    notifyListeners();
}

std::optional<QString> PasswordProvider::validateCurrentPassword(const QString& text) const
{
    return required(text, u"Current password is required"_s);
}

std::optional<QString> PasswordProvider::validateNewPassword(const QString& text) const
{
    return required(text, u"New password is required"_s);
}

std::optional<QString> PasswordProvider::validateConfirmPassword(const QString& text) const
{
    if (text.isEmpty())
        return u"Confirm password is required"_s;
    if (text != m_newPassword.text())
        return u"Passwords do not match"_s;
    return std::nullopt;
}

QCoro::Task<> PasswordProvider::changePassword()
{
    return m_changes.run(this, &PasswordProvider::sendChange);
}

QCoro::Task<> PasswordProvider::sendChange()
{
    m_message.clear();
    notifyListeners(); // loading
    m_cancelToken = std::make_shared<ApiCancelToken>();

    const std::optional<SessionRequest> request = SessionRequest::begin(m_changes);
    if (!request) {
        qCDebug(lcPassword) << "[PasswordProvider] change not sent: no stored login or token";
        m_message = missingLoginText;
        co_return;
    }
    // Fields in the order the backend reads them, what_data last.
    ApiFields fields {
        { u"auth_token"_s, {} },
        { u"student_id"_s, {} },
        { u"current_password"_s, m_currentPassword.text() },
        { u"new_password"_s, m_newPassword.text() },
        { u"confirm_password"_s, m_confirmPassword.text() },
        { u"what_data"_s, u"change_password_post"_s },
    };
    std::optional<QString> outcome = wentWrongText;
    SessionPost posted;
    try {
        posted = co_await request->post(m_api, u"vle_apis.php"_s, std::move(fields), m_cancelToken);
        outcome = judge(posted.response);
    } catch (const std::exception& e) {
        qCDebug(lcPassword) << "[PasswordProvider] change failed:" << e.what();
    }
    if (request->stale()) {
        // Sent for the student who has signed out since (or before a reset): nothing of it shows now.
        qCDebug(lcPassword) << "[PasswordProvider] answer dropped: sent before the last logout";
        co_return;
    }
    const ApiResponse& response = posted.response;
    qCDebug(lcPassword).noquote() << "[PasswordProvider] answered:"
                                  << (response.statusCode ? QString::number(*response.statusCode)
                                                          : response.statusMessage);
    // Told before the change ends, so that the form never shows itself idle before it says so.
    if (!outcome)
        Q_EMIT passwordChanged();
    else
        m_message = *outcome;
}

std::optional<QString> PasswordProvider::judge(const ApiResponse& response)
{
    // A transport failure (a cancelled request among them) answers without status and body.
    if (!response.statusCode || !response.hasBody())
        return wentWrongText;
    QString problem;
    const std::optional<QJsonObject> answer = jsonObjectBody(response.body, &problem);
    if (!answer) {
        qCDebug(lcPassword).noquote() << u"[PasswordProvider] answer not read: "_s + problem;
        return wentWrongText;
    }
    const QJsonObject& body = *answer;
    if (*response.statusCode == 200 && isOk(body.value(u"status"_s)))
        return std::nullopt;
    // Any refusal is said, in the backend's words where it gave some.
    const QString message = body.value(u"message"_s).toString();
    return message.isEmpty() ? failedText : message;
}

void PasswordProvider::cancelChangePassword()
{
    // The change ends as a failure at once, and its end is told.
    m_api.cancelRequests();
}

void PasswordProvider::clearTextFields()
{
    m_message.clear();
    m_currentPassword.clear();
    m_newPassword.clear();
    m_confirmPassword.clear();
}

void PasswordProvider::reset()
{
    clearTextFields();
    m_changes.forget();
    m_cancelToken.reset();
}
