/*
 * Turns the attendance summary and its records from JSON into typed values and back. Each
 * `fromJson` puts one reader over its object, fills a default-made value field by field and lets
 * the reader's `result` decide at the end whether the value or an error comes out. `Attendance`
 * has its totals and its `History` entries read through that same reader, so a broken entry
 * reaches the summary's own result. Writing differs by level: a record names all its keys, the
 * summary leaves out what it has not got.
 */
#include "core/models/attendance.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

namespace {

// A template because each total is a type of its own; they share only the `toJson` called here. A
// total that is none adds no key, not even a null one.
template <class Total> void writeTotal(QJsonObject& json, const QString& key, const std::optional<Total>& total)
{
    if (total)
        json.insert(key, total->toJson());
}

// A missing value and a null one are the same: none.
QJsonValue valueOrNull(const QJsonValue& value)
{
    // Inserting an undefined value into a QJsonObject removes the key, so without this step an
    // absent `timestamp` would vanish from `toJson`. It also makes records that differ only in
    // absent against null compare equal.
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

}

std::optional<History> History::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    History h;
    // The text form lets an id come as a number or a text, so 17 and "17" both pass.
    h.m_attendanceId = r.textForm(u"attendance_id"_s);
    h.m_timestamp = valueOrNull(r.value(u"timestamp"_s));
    h.m_year = r.string(u"year"_s);
    h.m_classId = r.string(u"class_id"_s);
    h.m_studentId = r.string(u"student_id"_s);
    h.m_status = r.string(u"status"_s);
    h.m_qrcodeKey = valueOrNull(r.value(u"qrcode_key"_s));
    h.m_dateAdded = r.string(u"date_added"_s);
    h.m_sectionName = r.string(u"section_name"_s);
    h.m_subjectName = r.string(u"subject_name"_s);
    h.m_teacherId = r.textForm(u"teacher_id"_s);
    return r.result(std::move(h), error);
}

QJsonObject History::toJson() const
{
    return {
        { u"attendance_id"_s, toJsonValue(m_attendanceId) },
        { u"timestamp"_s, m_timestamp },
        { u"year"_s, toJsonValue(m_year) },
        { u"class_id"_s, toJsonValue(m_classId) },
        { u"student_id"_s, toJsonValue(m_studentId) },
        { u"status"_s, toJsonValue(m_status) },
        { u"qrcode_key"_s, m_qrcodeKey },
        { u"date_added"_s, toJsonValue(m_dateAdded) },
        { u"section_name"_s, toJsonValue(m_sectionName) },
        { u"subject_name"_s, toJsonValue(m_subjectName) },
        { u"teacher_id"_s, toJsonValue(m_teacherId) },
    };
}

std::optional<Attendance> Attendance::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    Attendance a;
    // The key alone ties a total to its member: the types differ only in name, and the keys here
    // must stay the same as in `toJson`.
    a.m_totalOverallPresent = r.recordUnlessNull<TotalOverallPresent>(u"total_overall_present"_s);
    a.m_totalOverallAbsent = r.recordUnlessNull<TotalOverallAbsent>(u"total_overall_absent"_s);
    a.m_totalOverallBunk = r.recordUnlessNull<TotalOverallBunk>(u"total_overall_bunk"_s);
    a.m_totalOverallExcused = r.recordUnlessNull<TotalOverallExcused>(u"total_overall_excused"_s);
    a.m_totalPresent = r.recordUnlessNull<TotalPresent>(u"total_present"_s);
    a.m_totalAbsent = r.recordUnlessNull<TotalAbsent>(u"total_absent"_s);
    a.m_totalBunk = r.recordUnlessNull<TotalBunk>(u"total_bunk"_s);
    a.m_totalExcused = r.recordUnlessNull<TotalExcused>(u"total_excused"_s);
    // None and an empty list stay apart: `toJson` writes an empty list as [] and leaves the key
    // out for none.
    a.m_history = r.recordListUnlessNull<History>(u"history"_s);
    return r.result(std::move(a), error);
}

QJsonObject Attendance::toJson() const
{
    QJsonObject json;
    writeTotal(json, u"total_overall_present"_s, m_totalOverallPresent);
    writeTotal(json, u"total_overall_absent"_s, m_totalOverallAbsent);
    writeTotal(json, u"total_overall_bunk"_s, m_totalOverallBunk);
    writeTotal(json, u"total_overall_excused"_s, m_totalOverallExcused);
    writeTotal(json, u"total_present"_s, m_totalPresent);
    writeTotal(json, u"total_absent"_s, m_totalAbsent);
    writeTotal(json, u"total_bunk"_s, m_totalBunk);
    writeTotal(json, u"total_excused"_s, m_totalExcused);
    if (m_history)
        json.insert(u"history"_s, toJsonArray(*m_history));
    return json;
}
