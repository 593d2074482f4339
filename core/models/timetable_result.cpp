/*
 * Names weekdays in English through the C locale, for the enum and for dates alike, and converts
 * timetable entries from and to JSON. Because both name sources use the same locale, a date's long
 * name can be compared with an enum's display name. The entry's link keeps its original JSON kind
 * and becomes text only on request.
 */
#include "core/models/timetable_result.h"

#include <QDate>
#include <QLocale>

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

namespace {

constexpr WeekDays kDays[] = { WeekDays::monday, WeekDays::tuesday, WeekDays::wednesday, WeekDays::thursday,
    WeekDays::friday, WeekDays::saturday, WeekDays::sunday };

}

QString displayName(WeekDays day)
{
    // The enumerators count from 0 and Qt's weekdays from 1: monday is 0 and asks for day 1,
    // sunday is 6 and asks for day 7. Reordering the enum would shift every name.
    return QLocale::c().dayName(int(day) + 1, QLocale::LongFormat);
}

QString toString(WeekDays day)
{
    return u"WeekDays."_s + displayName(day).toLower();
}

QStringList weekDayNames()
{
    QStringList names;
    for (WeekDays day : kDays)
        names << displayName(day);
    return names;
}

QString englishDayName(const QDate& date)
{
    // An invalid date has weekday 0, for which dayName gives an empty text.
    return QLocale::c().dayName(date.dayOfWeek(), QLocale::LongFormat);
}

QString englishShortDayName(const QDate& date)
{
    return QLocale::c().dayName(date.dayOfWeek(), QLocale::ShortFormat);
}

std::optional<TimetableResult> TimetableResult::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    TimetableResult t;
    t.m_roomNumber = r.string(u"room_number"_s);
    t.m_section = r.string(u"section"_s);
    t.m_day = r.string(u"day"_s);
    t.m_startTime = r.string(u"start_time"_s);
    t.m_endTime = r.string(u"end_time"_s);
    t.m_subject = r.string(u"subject"_s);
    t.m_teacher = r.string(u"teacher"_s);
    t.m_classStatus = r.string(u"class_status"_s);
    // A missing link and a null one are the same: none.
    t.m_zoomLink = r.value(u"zoom_link"_s).isUndefined() ? QJsonValue(QJsonValue::Null) : r.value(u"zoom_link"_s);
    return r.result(std::move(t), error);
}

std::optional<QString> TimetableResult::zoomLinkText() const
{
    // The link may be of any kind, so it is tested for emptiness only after its conversion to
    // text.
    std::optional<QString> text = jsonTextForm(m_zoomLink);
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

QJsonObject TimetableResult::toJson() const
{
    return {
        { u"room_number"_s, toJsonValue(m_roomNumber) },
        { u"section"_s, toJsonValue(m_section) },
        { u"day"_s, toJsonValue(m_day) },
        { u"start_time"_s, toJsonValue(m_startTime) },
        { u"end_time"_s, toJsonValue(m_endTime) },
        { u"subject"_s, toJsonValue(m_subject) },
        { u"teacher"_s, toJsonValue(m_teacher) },
        { u"class_status"_s, toJsonValue(m_classStatus) },
        { u"zoom_link"_s, m_zoomLink },
    };
}
