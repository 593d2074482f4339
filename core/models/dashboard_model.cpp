/*
 * Reads the dashboard reply into a record and writes it back under the same keys. One JsonReader
 * serves the whole read, and only its `result` at the end decides between a record and none, so a
 * problem in one field does not stop the reads after it. Nested lists and objects are left to
 * their own types.
 */
#include "core/models/dashboard_model.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

std::optional<DashboardModel> DashboardModel::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    DashboardModel d;
    d.m_status = r.integer(u"status"_s);
    d.m_message = r.string(u"message"_s);
    d.m_studentId = r.textForm(u"student_id"_s);
    d.m_event = r.recordList<NoticesEvents>(u"event"_s);
    d.m_notices = r.value(u"notices"_s);
    d.m_timeTable = r.recordList<TimeTable>(u"time_table"_s);
    d.m_fees = r.textForm(u"fees"_s);
    d.m_attendance = r.recordIfObject<DashboardAttendance>(u"attendance"_s);
    // VleVideo reads the list itself, so its problem has to be handed to the reader; otherwise a
    // broken list would pass for a missing one. A value that is not a list leaves the videos none
    // without a failure here.
    if (const QJsonValue videos = r.value(u"vle_video"_s); videos.isArray()) {
        QString problem;
        d.m_vleVideo = VleVideo::fromList(videos.toArray(), &problem);
        if (!d.m_vleVideo)
            r.failWithin(u"vle_video"_s, problem);
    }
    d.m_preoriration = r.textForm(u"preoriration"_s);
    d.m_studentdata = r.textForm(u"studentdata"_s);
    d.m_studentdatalink = r.string(u"studentdatalink"_s);
    d.m_house = r.recordIfObject<House>(u"house"_s);
    // Popups are read in text form, which cannot fail; what is not an object is no popup.
    for (const QJsonValue popup : r.value(u"popups"_s).toArray())
        if (popup.isObject())
            d.m_popups.append(PopupItem::fromJson(popup.toObject()));
    return r.result(std::move(d), error);
}

QJsonObject DashboardModel::toJson() const
{
    // QJsonObject drops a key whose value is undefined, so undefined `notices` become null to keep
    // their key.
    QJsonObject json {
        { u"status"_s, toJsonValue(m_status) },
        { u"message"_s, toJsonValue(m_message) },
        { u"student_id"_s, toJsonValue(m_studentId) },
        { u"notices"_s, m_notices.isUndefined() ? QJsonValue(QJsonValue::Null) : m_notices },
        { u"fees"_s, toJsonValue(m_fees) },
        { u"preoriration"_s, toJsonValue(m_preoriration) },
        { u"studentdata"_s, toJsonValue(m_studentdata) },
        { u"studentdatalink"_s, toJsonValue(m_studentdatalink) },
        { u"popups"_s, toJsonArray(m_popups) },
    };
    // A held but empty list is still written, as []; only none leaves the key out.
    if (m_event)
        json.insert(u"event"_s, toJsonArray(*m_event));
    if (m_timeTable)
        json.insert(u"time_table"_s, toJsonArray(*m_timeTable));
    if (m_attendance)
        json.insert(u"attendance"_s, m_attendance->toJson());
    if (m_vleVideo)
        json.insert(u"vle_video"_s, toJsonArray(m_vleVideo->getVlevideo()));
    if (m_house)
        json.insert(u"house"_s, m_house->toJson());
    return json;
}
