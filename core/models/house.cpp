/*
 * Fills the record from a backend object through one JsonReader and writes it back under the same
 * five keys.
 */
#include "core/models/house.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

std::optional<House> House::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    House h;
    h.m_houseName = r.string(u"house_name"_s);
    h.m_housePic = r.string(u"house_pic"_s);
    h.m_houseColor = r.string(u"house_color"_s);
    h.m_tagLine = r.string(u"tag_line"_s);
    // A number is accepted here and kept as text: 120 becomes "120", and toJson() then writes the
    // text.
    h.m_housePoints = r.textForm(u"house_points"_s);
    return r.result(std::move(h), error);
}

QJsonObject House::toJson() const
{
    return {
        { u"house_name"_s, toJsonValue(m_houseName) },
        { u"house_pic"_s, toJsonValue(m_housePic) },
        { u"house_color"_s, toJsonValue(m_houseColor) },
        { u"tag_line"_s, toJsonValue(m_tagLine) },
        { u"house_points"_s, toJsonValue(m_housePoints) },
    };
}
