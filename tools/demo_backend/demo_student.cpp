#include "demo_backend.h"

#include <QJsonArray>

#include "build_settings.h"
#include "platform/crypto/crypto.h"
#include "platform/device/device_info.h"

using namespace Qt::StringLiterals;

QString DemoBackend::thisComputersKey() const
{
    const QString material = platform::DeviceInfo::current().deviceId + u'_' + studentId();
    return QString::fromLatin1(platform::crypto::sha256(material.toUtf8()).toHex());
}

void DemoBackend::installStudent()
{
    m_stub.setHandler(u"vle_apis.php"_s, u"userinfo"_s, [this](const RecordedRequest& r) {
        if (!isSignedIn(r))
            return unauthorized();
        return StubAnswer::json(data(u"userinfo"_s));
    });
    // The demo student's computer is registered and approved, with a registered face photo. The
    // home page asks for the same records under a path of its own.
    auto records = [this](const RecordedRequest& r) {
        if (!isSignedIn(r, true))
            return unauthorized();
        return StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"app_data"_s, deviceRecords() } });
    };
    m_stub.setHandler(u"vle_apis.php"_s, u"getuserdata"_s, records);
    m_stub.setHandler(u"userdata"_s, QString(), records);
    // The face service's address and key, and the support contacts. The backend takes the build's
    // fixed token here, not the student's, and answers for the demo student only.
    m_stub.setHandler(u"vle_apis.php"_s, u"getsetting"_s, [this](const RecordedRequest& r) {
        const QString student = r.value(u"student_id"_s);
        const bool named
            = student == studentId() || student == data(u"login_record"_s).value(u"student_code"_s).toString();
        if (!named || r.value(u"auth_token"_s) != BuildSettings::SETTINGS_AUTH_TOKEN())
            return unauthorized();
        return StubAnswer::json(data(u"settings"_s));
    });
}
