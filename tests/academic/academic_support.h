/*
 * Builds the JSON answers that the academic tests serve in place of a backend. Small functions
 * make single lessons, totals, attendance records and subjects with fixed filler values; others
 * wrap them under the top-level key of an answer. Arguments typed QJsonValue let a test send a
 * null or a value of the wrong type.
 */
#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include "../notices/notices_support.h"
#include "core/models/timetable_result.h"

namespace academic {

using namespace Qt::StringLiterals;

// An undefined link leaves "zoom_link" out, while a null link is written as JSON null, so a test
// can tell the two cases apart.
inline QJsonObject lesson(const QString& day, const QString& subject, const QJsonValue& link = QJsonValue::Undefined,
    const QString& status = u"Onsite"_s, const QString& teacher = u"Dr. Marren"_s)
{
    QJsonObject entry { { u"day"_s, day }, { u"subject"_s, subject }, { u"section"_s, u"BSCS-3A"_s },
        { u"start_time"_s, u"09:00 AM"_s }, { u"end_time"_s, u"10:00 AM"_s }, { u"teacher"_s, teacher },
        { u"room_number"_s, u"204"_s }, { u"class_status"_s, status } };
    if (!link.isUndefined())
        entry.insert(u"zoom_link"_s, link);
    return entry;
}

inline StubAnswer week(const QJsonArray& classes)
{
    return StubAnswer::json(QJsonObject { { u"timetable_result"_s, classes } });
}

// The percentage is text with its sign, such as "3%", and is not worked out from the number of
// records.
inline QJsonObject total(const QString& percentage, int records = 1)
{
    return QJsonObject { { u"records"_s, records }, { u"percentage"_s, percentage } };
}

// The id is 7 in every record, so records made here cannot be told apart by it.
inline QJsonObject record(const QString& subject, const QString& status, const QJsonValue& dateAdded)
{
    return QJsonObject { { u"attendance_id"_s, 7 }, { u"year"_s, u"2026"_s }, { u"status"_s, status },
        { u"date_added"_s, dateAdded }, { u"subject_name"_s, subject }, { u"section_name"_s, u"BSCS-3A"_s } };
}

// A summary with the overall totals Present `present` and Excused `excused`, and `history`.
inline QJsonObject summary(const QString& present, const QString& excused, const QJsonValue& history)
{
    // Absent and bunk are fixed at 3% and 1%, so the four totals make 100% only when the two
    // arguments add up to 96%, such as 90% and 6%.
    QJsonObject s { { u"total_overall_present"_s, total(present) }, { u"total_overall_absent"_s, total(u"3%"_s) },
        { u"total_overall_excused"_s, total(excused) }, { u"total_overall_bunk"_s, total(u"1%"_s) } };
    if (!history.isUndefined())
        s.insert(u"history"_s, history);
    return s;
}

inline StubAnswer attendanceAnswer(const QJsonObject& attendance)
{
    return StubAnswer::json(QJsonObject { { u"attendance"_s, attendance } });
}

inline StubAnswer subjectsAnswer(const QJsonValue& status, const QJsonArray& subjects)
{
    return StubAnswer::json(
        QJsonObject { { u"status"_s, status }, { u"message"_s, u"ok"_s }, { u"subjects"_s, subjects } });
}

inline QJsonObject subject(const QJsonValue& name, const QString& section = u"BSCS-3A"_s)
{
    return QJsonObject { { u"class_id"_s, u"501"_s }, { u"subject_name"_s, name }, { u"section_name"_s, section },
        { u"branch_code"_s, u"MAIN"_s } };
}

// Reads the system clock at each call, so calls on either side of midnight name different days.
inline QString today()
{
    return englishDayName(QDate::currentDate());
}

}
