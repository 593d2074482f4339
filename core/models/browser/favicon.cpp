/*
 * Converts a page icon to an ordered JSON record and back, with the address required and the other
 * members written as null when there is none.
 */
#include "core/models/browser/favicon.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

OrderedJson Favicon::toMap() const
{
    return OrderedJson::object()
        .insert(u"height"_s, OrderedJson::orNull(height))
        .insert(u"rel"_s, OrderedJson::orNull(rel))
        .insert(u"url"_s, url.toString())
        .insert(u"width"_s, OrderedJson::orNull(width));
}

std::optional<Favicon> Favicon::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    Favicon icon;
    // The reader checks that this is a text, not that it is a usable address; QUrl takes what it
    // is given without failing the record.
    icon.url = QUrl(r.required(u"url"_s, &JsonReader::string).value_or(QString()));
    icon.rel = r.string(u"rel"_s);
    icon.width = r.integer(u"width"_s);
    icon.height = r.integer(u"height"_s);
    return r.result(std::move(icon), error);
}
