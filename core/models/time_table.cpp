/*
 * Turns a class entry between JSON and an object whose fields are all optional, and derives clock
 * times from it. Reading passes each field through one JsonReader, and only its closing result
 * call decides between the object and a failure. Start and end stay plain text until asked for, so
 * a text that is no time does not fail the reading and gives none later.
 */
#include "core/models/time_table.h"

#include <QLocale>

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

std::optional<TimeTable> TimeTable::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    TimeTable t;
    t.m_time = r.string(u"time"_s);
    t.m_subject = r.string(u"subject"_s);
    t.m_teacher = r.string(u"teacher"_s);
    t.m_classStatus = r.string(u"class_status"_s);
    t.m_zoomLink = r.string(u"zoom_link"_s);
    // The text form also takes a room sent as a number; toJson then writes it back as text.
    t.m_roomNumber = r.textForm(u"room_number"_s);
    t.m_section = r.string(u"section"_s);
    t.m_day = r.string(u"day"_s);
    t.m_startTime = r.string(u"start_time"_s);
    t.m_endTime = r.string(u"end_time"_s);
    return r.result(std::move(t), error);
}

QJsonObject TimeTable::toJson() const
{
    return {
        { u"time"_s, toJsonValue(m_time) },
        { u"subject"_s, toJsonValue(m_subject) },
        { u"teacher"_s, toJsonValue(m_teacher) },
        { u"class_status"_s, toJsonValue(m_classStatus) },
        { u"zoom_link"_s, toJsonValue(m_zoomLink) },
        { u"room_number"_s, toJsonValue(m_roomNumber) },
        { u"section"_s, toJsonValue(m_section) },
        { u"day"_s, toJsonValue(m_day) },
        { u"start_time"_s, toJsonValue(m_startTime) },
        { u"end_time"_s, toJsonValue(m_endTime) },
    };
}

std::optional<QTime> TimeTable::parseTime(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    // The backend writes English AM/PM markers whatever the student's locale, so the C locale
    // reads them. Hours come with or without a leading zero.
    const QLocale c = QLocale::c();
    // "09:05 PM" gives 21:05 by the first pattern; "21:05" has no marker, fails it and is read by
    // the second.
    for (const QString& pattern : { u"h:mm AP"_s, u"H:mm"_s }) {
        const QTime t = c.toTime(text, pattern);
        if (t.isValid())
            return t;
    }
    return std::nullopt;
}

std::optional<QTime> TimeTable::startDateTime() const
{
    // A missing start becomes an empty text, which parseTime answers with none.
    return parseTime(m_startTime.value_or(QString()));
}

std::optional<QTime> TimeTable::endDateTime() const
{
    return parseTime(m_endTime.value_or(QString()));
}
