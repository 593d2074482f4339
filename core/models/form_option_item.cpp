/*
 * Reads a drop-down choice from its `title`, whatever else the entry holds.
 */
#include "core/models/form_option_item.h"

#include "core/models/json_reader.h"

FormOptionItem FormOptionItem::fromJson(const QJsonObject& json)
{
    return FormOptionItem(jsonTextForm(json.value(QStringLiteral("title"))).value_or(QString()));
}
