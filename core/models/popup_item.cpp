/*
 * Turns a popup's JSON object into a PopupItem and back. Reading takes the text form of each
 * field, trims it and falls back to an empty text, so a missing field never stops it; only the
 * active flag has a rule of its own.
 */
#include "core/models/popup_item.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

namespace {
QString trimmedText(const JsonReader& r, const QString& key)
{
    return r.textForm(key).value_or(QString()).trimmed();
}
}

PopupItem PopupItem::fromJson(const QJsonObject& json)
{
    const JsonReader r(json);
    PopupItem p;
    p.m_id = trimmedText(r, u"id"_s);
    p.m_popupType = trimmedText(r, u"popup_type"_s).toLower();
    p.m_popDes = trimmedText(r, u"pop_des"_s);
    const auto active = r.textForm(u"active_status"_s);
    // Without a text form the popup counts as active; " 1 " passes after trimming, while "0" or an
    // empty text does not.
    p.m_active = !active || active->trimmed() == u"1";
    p.m_showActiveStatus = trimmedText(r, u"show_active_status"_s);
    p.m_title = trimmedText(r, u"title"_s);
    p.m_formLink = trimmedText(r, u"form_link"_s);
    return p;
}

QJsonObject PopupItem::toJson() const
{
    return {
        { u"id"_s, m_id },
        { u"popup_type"_s, m_popupType },
        { u"pop_des"_s, m_popDes },
        { u"active_status"_s, m_active },
        { u"show_active_status"_s, m_showActiveStatus },
        { u"title"_s, m_title },
        { u"form_link"_s, m_formLink },
    };
}
