#include "core/models/career_events.h"

#include <QDateTime>

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

namespace {

// Dates are compared by their calendar day. A text without a zone means the day it names, so it is
// read as a UTC time, which no daylight-saving rule of this computer can move or refuse (a local
// clock that skips the hour of the text would make it invalid).
std::optional<QDate> calendarDay(const QString& text)
{
    if (const QDateTime asWritten = QDateTime::fromString(text + u'Z', Qt::ISODateWithMs); asWritten.isValid())
        return asWritten.date();
    if (const QDateTime day = QDateTime::fromString(text + u"T00:00:00Z"_s, Qt::ISODateWithMs); day.isValid())
        return day.date();
    // A zone of its own: the moment counts by its UTC day.
    const QDateTime zoned = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (zoned.isValid() && zoned.timeSpec() != Qt::LocalTime)
        return zoned.toUTC().date();
    return std::nullopt;
}

}

std::optional<CareerEventItem> CareerEventItem::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    CareerEventItem item;
    item.m_title = r.string(u"title"_s).value_or(QString());
    item.m_date = r.string(u"date"_s).value_or(QString());
    item.m_time = r.string(u"time"_s).value_or(QString());
    item.m_detail = r.string(u"detail"_s).value_or(QString());
    item.m_statusFlag = r.string(u"status_flag"_s).value_or(QString());
    item.m_googleLink = r.string(u"google_link"_s).value_or(QString());
    bool isNumber = false;
    const qint64 flag = r.textForm(u"google_link_flag"_s).value_or(QString()).trimmed().toLongLong(&isNumber);
    item.m_googleLinkFlag = isNumber ? flag : 0;
    const QString type = r.textForm(u"type"_s).value_or(QString()).toLower();
    item.m_type = type == u"workshop" ? CareerItemType::workshop : CareerItemType::event;
    return r.result(std::move(item), error);
}

std::optional<QDate> CareerEventItem::parsedDate() const
{
    return calendarDay(m_date);
}

std::optional<CareerEventsResponse> CareerEventsResponse::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    // Read for their kinds only.
    r.integer(u"status"_s);
    r.string(u"message"_s);
    CareerEventsResponse response;
    const QString listKey = r.value(u"data"_s).isArray() ? u"data"_s : u"events"_s;
    response.m_items = r.recordList<CareerEventItem>(listKey).value_or(QList<CareerEventItem>());
    return r.result(std::move(response), error);
}
