/*
 * Maps an event to and from JSON, with the same eight keys on both sides. Reading runs through all
 * the fields before `result` decides whether there is a record. Date and time stay the backend's
 * texts and are not parsed, so a malformed date does not fail the event.
 */
#include "core/models/event.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

std::optional<Event> Event::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    Event e;
    e.m_title = r.string(u"title"_s);
    e.m_description = r.string(u"description"_s);
    e.m_date = r.string(u"date"_s);
    e.m_time = r.string(u"time"_s);
    e.m_location = r.string(u"location"_s);
    e.m_imageUrl = r.string(u"image_url"_s);
    e.m_id = r.string(u"id"_s);
    e.m_registerLink = r.string(u"register_link"_s);
    return r.result(std::move(e), error);
}

// A new field needs its key here as well as in fromJson, or it is lost on writing.
QJsonObject Event::toJson() const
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
    };
}
