/*
 * Reads and writes a sent request as values placed by their index in keys(), with the status
 * comment held apart because it may be any JSON value. Reading also passes the card picture
 * through convertDriveUrl, so toJson writes the rewritten address and not the one received.
 * Lookups by name, the header's accessors included, go through value().
 */
#include "core/models/forms/submitted_show_data.h"

#include <QUrl>
#include <QUrlQuery>

#include "build_settings.h"
#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

namespace {
const QString kStatusComment = u"status_comment"_s;
const QString kCurrentPicture = u"current_picture"_s;
}

const QStringList& SubmittedShowData::keys()
{
    static const QStringList list { u"auto_id"_s, u"form_id"_s, u"form_name"_s, u"current_branch"_s, u"student_id"_s,
        u"section"_s, u"department"_s, u"inquiry_type"_s, u"inquiry_type_check"_s, u"student_card_image"_s,
        u"student_reason"_s, u"transfer_to_section"_s, u"transfer_to_campus"_s, u"start_date"_s, u"end_date"_s,
        u"number_of_days"_s, u"leave_type"_s, kCurrentPicture, u"date"_s, u"status"_s };
    return list;
}

std::optional<SubmittedShowData> SubmittedShowData::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    SubmittedShowData data;
    for (qsizetype i = 0; i < keys().size(); ++i)
        data.m_values[i] = r.string(keys().at(i));
    // The key must stay in keys(): without it the index would be -1 and the access below out of
    // range.
    const qsizetype picture = keys().indexOf(kCurrentPicture);
    data.m_values[picture] = convertDriveUrl(data.m_values.at(picture));
    // Taken straight from the object and not through the reader, so that no kind of comment can
    // fail the record. Undefined becomes null because inserting undefined in toJson would leave
    // the key out.
    const QJsonValue comment = json.value(kStatusComment);
    data.m_statusComment = comment.isUndefined() ? QJsonValue(QJsonValue::Null) : comment;
    return r.result(std::move(data), error);
}

QJsonObject SubmittedShowData::toJson() const
{
    QJsonObject json;
    for (qsizetype i = 0; i < keys().size(); ++i)
        json.insert(keys().at(i), toJsonValue(m_values.at(i)));
    json.insert(kStatusComment, m_statusComment);
    return json;
}

std::optional<QString> SubmittedShowData::convertDriveUrl(const std::optional<QString>& url)
{
    // An empty host must be ruled out before the search, since every text contains the empty one.
    const QString host = BuildSettings::FILE_SHARING_HOST();
    if (!url || url->isEmpty() || host.isEmpty() || !url->contains(host))
        return url;
    const QUrl address(*url, QUrl::StrictMode);
    if (!address.isValid())
        return url;
    // For a path /file/d/AB12/view the segments are file, d, AB12, view; "d" is at 1, so the id is
    // AB12 and the result ends in /uc?export=view&id=AB12.
    const QStringList segments = address.path().split(u'/', Qt::SkipEmptyParts);
    const qsizetype d = segments.indexOf(u"d"_s);
    // A link with no "d" segment, or nothing after it, stays as it is. That covers an address
    // already converted, whose path is just /uc, so reading a written record again does not change
    // it.
    if (d < 0 || d + 1 >= segments.size())
        return url;
    QUrl direct(u"https://"_s + host + u"/uc"_s);
    QUrlQuery query;
    query.addQueryItem(u"export"_s, u"view"_s);
    query.addQueryItem(u"id"_s, segments.at(d + 1));
    direct.setQuery(query);
    return direct.toString();
}

std::optional<QString> SubmittedShowData::value(const QString& key) const
{
    const qsizetype index = keys().indexOf(key);
    return index < 0 ? std::nullopt : m_values.at(index);
}

std::optional<QString> SubmittedShowData::statusComment() const
{
    // A comment of another kind reads as none here but is still kept for rawStatusComment() and
    // toJson.
    return m_statusComment.isString() ? std::optional<QString>(m_statusComment.toString()) : std::nullopt;
}
