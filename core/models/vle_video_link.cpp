/*
 * Converts one video between JSON and optional fields, so that null survives a round trip instead
 * of becoming an empty text, and supplies a title for display.
 */
#include "core/models/vle_video_link.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

std::optional<VleVideoLink> VleVideoLink::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    VleVideoLink v;
    v.m_cateName = r.string(u"cate_name"_s);
    v.m_videoLink = r.string(u"video_link"_s);
    v.m_imageLink = r.string(u"image_link"_s);
    v.m_videoType = r.string(u"video_type"_s);
    v.m_description = r.string(u"description"_s);
    return r.result(std::move(v), error);
}

QJsonObject VleVideoLink::toJson() const
{
    return {
        { u"cate_name"_s, toJsonValue(m_cateName) },
        { u"video_link"_s, toJsonValue(m_videoLink) },
        { u"image_link"_s, toJsonValue(m_imageLink) },
        { u"video_type"_s, toJsonValue(m_videoType) },
        { u"description"_s, toJsonValue(m_description) },
    };
}

QString VleVideoLink::displayTitle() const
{
    // The optional is tested before it is dereferenced. A title made only of spaces is not empty
    // and is returned as it is.
    return m_cateName && !m_cateName->isEmpty() ? *m_cateName : u"No Title"_s;
}
