/*
 * Converts a kept page to JSON and back. `readPage` does the reading but leaves the verdict to its
 * caller, so a record that extends this one can read further members with the same reader and fail
 * as a whole.
 */
#include "core/models/browser/favorite_model.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

OrderedJson FavoriteModel::toMap() const
{
    return OrderedJson::object()
        .insert(u"url"_s, url ? OrderedJson(url->toString()) : OrderedJson())
        .insert(u"title"_s, OrderedJson::orNull(title))
        .insert(u"favicon"_s, favicon ? favicon->toMap() : OrderedJson());
}

FavoriteModel FavoriteModel::readPage(JsonReader& reader)
{
    FavoriteModel page;
    // An empty text still sets an address, an empty one; only a missing text leaves none.
    if (const auto url = reader.string(u"url"_s))
        page.url = QUrl(*url);
    page.title = reader.string(u"title"_s);
    page.favicon = reader.recordUnlessNull<Favicon>(u"favicon"_s);
    return page;
}

std::optional<FavoriteModel> FavoriteModel::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader reader(json);
    FavoriteModel favorite = readPage(reader);
    return reader.result(std::move(favorite), error);
}
