/*
 * Reads and writes the gallery's categories, one by one or as a list. Missing texts become empty
 * ones, so writing a category back gives empty texts where the source had null or no key.
 */
#include "core/models/vle_video.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

std::optional<VleVideoItem> VleVideoItem::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    VleVideoItem v;
    // The code may be of any kind: a numeric 12 is kept, and written back, as "12".
    v.m_codee = r.textForm(u"codee"_s).value_or(QString());
    v.m_cateName = r.string(u"cate_name"_s).value_or(QString());
    v.m_imageLink = r.string(u"image_link"_s).value_or(QString());
    v.m_videoLink = r.string(u"video_link"_s).value_or(QString());
    v.m_description = r.string(u"description"_s).value_or(QString());
    return r.result(std::move(v), error);
}

QJsonObject VleVideoItem::toJson() const
{
    return {
        { u"codee"_s, m_codee },
        { u"cate_name"_s, m_cateName },
        { u"image_link"_s, m_imageLink },
        { u"video_link"_s, m_videoLink },
        { u"description"_s, m_description },
    };
}

std::optional<VleVideo> VleVideo::fromList(const QJsonArray& list, QString* error)
{
    // The input is a bare list, so the reader gets an empty object and serves to read the elements
    // and gather their problems.
    JsonReader r { QJsonObject() };
    VleVideo video;
    video.m_getVlevideo = r.records<VleVideoItem>(QString(), list).value_or(QList<VleVideoItem>());
    return r.result(std::move(video), error);
}

QJsonObject VleVideo::toJson() const
{
    return { { u"get_vlevideo"_s, toJsonArray(m_getVlevideo) } };
}
