/*
 * Plays the face check and the registration of a student's device. installFace sets up the
 * comparing service with a matching default answer, then registers one handler for both creating
 * and updating a device record. That handler stores the record under the signed-in student's id,
 * where deviceRecords looks first, so a registration replaces the record from the data for the
 * rest of the run.
 */
#include "demo_backend.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

constexpr double kDemoScore = 0.87;

}

QJsonArray DemoBackend::deviceRecords() const
{
    // A record registered in this run comes before the m_newDevice check, so a student who started
    // without a device has one after registering.
    if (const auto it = m_registeredDevices.constFind(studentId()); it != m_registeredDevices.constEnd())
        return QJsonArray { *it };
    if (m_newDevice)
        return {};
    QJsonObject record = data(u"device_record"_s);
    // The device id is computed at run time and replaces any value the data holds.
    record.insert(u"device_id"_s, thisComputersKey());
    return QJsonArray { record };
}

void DemoBackend::installFace()
{
    const QJsonObject service = data(u"settings"_s).value(u"face_verification"_s).toArray().first().toObject();
    m_faceService = std::make_unique<FaceServiceStub>(
        m_stub, u"/demo/face-service/compare"_s, service.value(u"key"_s).toString().toUtf8());
    m_faceService->setDefaultAnswer(FaceServiceStub::match(kDemoScore));

    // Face registration creates this computer's record, or updates the one still being processed;
    // either way it is "processing" with the photo that came, served back from here.
    auto registration = [this](const RecordedRequest& r) {
        if (!isSignedIn(r))
            return unauthorized();
        // If several photo parts come, the last one counts. An empty file is treated like a
        // missing photo and refused before the photo counter moves.
        QByteArray photo;
        for (const RecordedPart& part : r.parts)
            if (part.name == u"profile_image"_s && part.isFile())
                photo = part.data;
        if (photo.isEmpty())
            return StubAnswer::json(QJsonObject { { u"status"_s, 422 }, { u"message"_s, u"No photo"_s } }, 422);
        // The counter gives each photo its own path, photo_1.jpg and then photo_2.jpg, so a new
        // photo does not replace one served earlier.
        const QString path = u"/demo/registered/photo_%1.jpg"_s.arg(++m_registeredPhotos);
        m_stub.serveBytes(path, photo, "image/jpeg");

        const QJsonArray current = deviceRecords();
        QJsonObject record = current.isEmpty() ? QJsonObject() : current.first().toObject();
        const QString now = QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
        // setuserdata starts a new record, numbered 4001 for the first photo of the run, and drops
        // the old fields. updateuserdata keeps the current record, or starts from an empty one,
        // and changes just the fields below.
        if (r.whatData() == u"setuserdata"_s) {
            record = QJsonObject { { u"student_app_data_id"_s, QString::number(4000 + m_registeredPhotos) },
                { u"date_added"_s, now } };
            for (const QString& field :
                { u"student_id"_s, u"student_code"_s, u"name"_s, u"data_points"_s, u"device_name"_s, u"ip_address"_s,
                    u"device_mac_address"_s, u"device_type"_s, u"fb_device_token"_s, u"device_version"_s })
                record.insert(field, r.value(field));
        }
        record.insert(u"device_id"_s, r.value(u"device_id"_s));
        record.insert(u"status"_s, u"processing"_s);
        record.insert(u"profile_image"_s, QString(m_stub.origin() + path));
        record.insert(u"pic_status"_s, u"0"_s);
        record.insert(u"date_modified"_s, now);
        m_registeredDevices.insert(studentId(), record);
        return StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"message"_s, u"Data saved"_s } });
    };
    m_stub.setHandler(u"vle_apis.php"_s, u"setuserdata"_s, registration);
    m_stub.setHandler(u"vle_apis.php"_s, u"updateuserdata"_s, registration);
}
