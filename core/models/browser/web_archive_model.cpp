/*
 * Extends the kept page's JSON form with the archive's file path and saving time, reusing the
 * base's writing and reading.
 */
#include "core/models/browser/web_archive_model.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

OrderedJson WebArchiveModel::toMap() const
{
    // The qualified name is needed: a plain `toMap()` would call this method again without end.
    return FavoriteModel::toMap()
        .insert(u"path"_s, OrderedJson::orNull(path))
        .insert(u"timestamp"_s, timestamp.toMSecsSinceEpoch());
}

std::optional<WebArchiveModel> WebArchiveModel::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader reader(json);
    WebArchiveModel archive;
    // Assigns the base part alone; `path` and `timestamp` are filled below from the same reader.
    static_cast<FavoriteModel&>(archive) = readPage(reader);
    archive.path = reader.string(u"path"_s);
    if (const auto ms = reader.required(u"timestamp"_s, &JsonReader::integer))
        archive.timestamp = QDateTime::fromMSecsSinceEpoch(*ms);
    return reader.result(std::move(archive), error);
}
