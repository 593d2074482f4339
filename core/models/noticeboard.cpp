/*
 * Reads a notice from a backend object, each field as a text or null, and writes it back with null
 * for absent fields.
 */
#include "core/models/noticeboard.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

std::optional<Noticeboard> Noticeboard::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    Noticeboard n;
    n.m_title = r.string(u"title"_s);
    n.m_body = r.string(u"body"_s);
    n.m_date = r.string(u"date"_s);
    n.m_expiryDate = r.string(u"expiry_date"_s);
    // This key is in camel case, unlike expiry_date; both methods must spell it alike for a
    // written record to read back.
    n.m_imageUrl = r.string(u"imageUrl"_s);
    return r.result(std::move(n), error);
}

QJsonObject Noticeboard::toJson() const
{
    return {
        { u"title"_s, toJsonValue(m_title) },
        { u"body"_s, toJsonValue(m_body) },
        { u"date"_s, toJsonValue(m_date) },
        { u"expiry_date"_s, toJsonValue(m_expiryDate) },
        { u"imageUrl"_s, toJsonValue(m_imageUrl) },
    };
}
