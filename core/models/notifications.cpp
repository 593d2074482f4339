/*
 * Reads a notification from a backend object and writes it back, with null for absent fields; one
 * field of the wrong kind rejects the whole record.
 */
#include "core/models/notifications.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

std::optional<Notifications> Notifications::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    Notifications n;
    n.m_title = r.string(u"title"_s);
    n.m_body = r.string(u"body"_s);
    n.m_autoId = r.string(u"auto_id"_s);
    // Strict, as is send_status: 0, 1 or "true" fails the record, while null leaves the state
    // unknown rather than false.
    n.m_isRead = r.boolean(u"isRead"_s);
    n.m_date = r.string(u"date"_s);
    n.m_imageUrl = r.string(u"imageUrl"_s);
    n.m_sendStatus = r.boolean(u"send_status"_s);
    return r.result(std::move(n), error);
}

QJsonObject Notifications::toJson() const
{
    return {
        { u"title"_s, toJsonValue(m_title) },
        { u"body"_s, toJsonValue(m_body) },
        { u"auto_id"_s, toJsonValue(m_autoId) },
        { u"isRead"_s, toJsonValue(m_isRead) },
        { u"date"_s, toJsonValue(m_date) },
        { u"imageUrl"_s, toJsonValue(m_imageUrl) },
        { u"send_status"_s, toJsonValue(m_sendStatus) },
    };
}
