/*
 * Maps a backend object to the record and back through the same ten keys. The reads share one
 * JsonReader, so the record is handed out by result() only when none of them failed.
 */
#include "core/models/notices_events.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

std::optional<NoticesEvents> NoticesEvents::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    NoticesEvents e;
    e.m_title = r.string(u"title"_s);
    e.m_description = r.string(u"description"_s);
    e.m_date = r.string(u"date"_s);
    e.m_time = r.string(u"time"_s);
    e.m_location = r.string(u"location"_s);
    e.m_imageUrl = r.string(u"image_url"_s);
    // Read in text form, like coin below, so a number or a text is accepted: 7 is kept as "7" and
    // toJson() writes it as a text.
    e.m_id = r.textForm(u"id"_s);
    e.m_registerLink = r.string(u"register_link"_s);
    e.m_coin = r.textForm(u"coin"_s);
    // Must be a JSON integer or null; the text "1" fails the whole record.
    e.m_flag = r.integer(u"flag"_s);
    return r.result(std::move(e), error);
}

QJsonObject NoticesEvents::toJson() const
{
    return {
        { u"title"_s, toJsonValue(m_title) },
        { u"description"_s, toJsonValue(m_description) },
        { u"date"_s, toJsonValue(m_date) },
        { u"time"_s, toJsonValue(m_time) },
        { u"location"_s, toJsonValue(m_location) },
        { u"image_url"_s, toJsonValue(m_imageUrl) },
        { u"id"_s, toJsonValue(m_id) },
        { u"register_link"_s, toJsonValue(m_registerLink) },
        { u"coin"_s, toJsonValue(m_coin) },
        { u"flag"_s, toJsonValue(m_flag) },
    };
}
