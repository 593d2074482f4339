#include "demo_backend.h"

using namespace Qt::StringLiterals;

QString DemoBackend::passwordOf(const QString& email) const
{
    return m_passwords.value(email.toLower(), QString::fromLatin1(demoPassword));
}

void DemoBackend::installPassword()
{
    // The new password is the one the next sign-in must give; a wrong current one is refused in the
    // backend's way, with HTTP 200 and its own status.
    m_stub.setHandler(u"vle_apis.php"_s, u"change_password_post"_s, [this](const RecordedRequest& r) {
        if (!isSignedIn(r))
            return unauthorized();
        if (r.value(u"current_password"_s) != passwordOf(m_studentEmail))
            return StubAnswer::json(
                QJsonObject { { u"status"_s, 401 }, { u"message"_s, u"Your current password is incorrect"_s } });
        const QString fresh = r.value(u"new_password"_s);
        if (fresh.isEmpty() || fresh != r.value(u"confirm_password"_s))
            return StubAnswer::json(QJsonObject {
                { u"status"_s, 400 }, { u"message"_s, u"The new password and its confirmation differ"_s } });
        m_passwords.insert(m_studentEmail, fresh);
        return StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"message"_s, u"Password changed"_s } });
    });
}
