#include "demo_backend.h"

#include <QJsonArray>

#include "platform/crypto/crypto.h"
#include "platform/device/device_info.h"

using namespace Qt::StringLiterals;

QString DemoBackend::thisDeviceKey() const
{
    // The demo runs beside the program, so it can compute the key the program sends for itself:
    // the SHA-256 of the system's device id, an underscore and the student id.
    const QString material = platform::DeviceInfo::current().deviceId + u'_' + studentId();
    return QString::fromLatin1(platform::crypto::sha256(material.toUtf8()).toHex());
}

void DemoBackend::installDevices()
{
    m_stub.setHandler(u"vle_apis.php"_s, u"getuserdata"_s, [this](const RecordedRequest& r) {
        const QJsonObject login = data(QStringLiteral("login_record"));
        // The login's lookup names the student by the student code, the dashboard's by the id.
        const QString student = r.value(QStringLiteral("student_id"));
        const bool known = student == login.value(u"student_id"_s).toString()
            || student == login.value(u"student_code"_s).toString();
        if (r.value(QStringLiteral("auth_token")) != m_token || !known)
            return unauthorized();
        const QJsonObject device {
            { u"student_app_data_id"_s, u"1"_s },
            { u"student_id"_s, login.value(u"student_id"_s) },
            { u"student_code"_s, login.value(u"student_code"_s) },
            { u"name"_s, login.value(u"name"_s) },
            { u"profile_image"_s, u""_s },
            { u"data_points"_s, u""_s },
            { u"device_id"_s, thisDeviceKey() },
            { u"device_name"_s, u"Demo computer"_s },
            { u"ip_address"_s, u"127.0.0.1"_s },
            { u"device_mac_address"_s, u"App version:demo"_s },
            { u"device_type"_s, u"Desktop"_s },
            { u"fb_device_token"_s, u""_s },
            { u"status"_s, u"approved"_s },
            { u"date_added"_s, u"2024-09-01 09:00:00"_s },
            { u"date_modified"_s, u"2024-09-01 09:00:00"_s },
            { u"device_version"_s, u""_s },
            { u"pic_status"_s, u"0"_s },
        };
        return StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"app_data"_s, QJsonArray { device } } });
    });
}
