/*
 * Reads the field list of a request form leniently: what does not fit is left out and noted in
 * `skipped`, and the rest is kept. listFromJson walks the list and hands each object to fromJson,
 * which reads the options in turn, so both levels add to the same `skipped` list.
 */
#include "core/models/forms/form_field.h"

#include <QJsonArray>

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

namespace {

// Callers may pass no list, in which case entries are dropped without a note.
void note(QStringList* skipped, const QString& text)
{
    if (skipped)
        *skipped << text;
}

}

FormField FormField::fromJson(const QJsonObject& json, QStringList* skipped)
{
    FormField field;
    field.fieldName = json.value(u"field_name"_s).toString();
    field.fieldType = json.value(u"field_type"_s).toString();
    const QJsonValue value = json.value(u"value"_s);
    // Any other kind, such as a boolean or null, leaves the value none.
    if (value.isString() || value.isDouble())
        field.value = jsonTextForm(value);
    const QJsonValue options = json.value(u"options_value"_s);
    // None here differs from a list whose entries were all left out, which gives a held, empty
    // list.
    if (!options.isArray())
        return field;
    FormOptions list;
    const QJsonArray entries = options.toArray();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // An entry that is not an object turns into an empty one, so the lookups below give
        // undefined instead of failing.
        const QJsonObject option = entries.at(i).toObject();
        const QJsonValue key = option.value(u"key"_s);
        const QJsonValue name = option.value(u"name"_s);
        // A key sent as the number 3 is left out too. The index in the note is the place in the
        // backend's list, which can differ from the place in the result once something was
        // skipped.
        if (!entries.at(i).isObject() || !key.isString() || !name.isString()) {
            note(skipped,
                u"%1.options_value[%2]: expected an object with a text key and name"_s.arg(field.fieldName).arg(i));
            continue;
        }
        list.append(FormOption { key.toString(), name.toString() });
    }
    field.optionsValue = std::move(list);
    return field;
}

std::optional<QList<FormField>> FormField::listFromJson(const QJsonValue& value, QStringList* skipped)
{
    if (!value.isArray())
        return std::nullopt;
    QList<FormField> fields;
    const QJsonArray entries = value.toArray();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!entries.at(i).isObject()) {
            note(skipped, u"[%1]: expected an object, found %2"_s.arg(i).arg(jsonKindName(entries.at(i))));
            continue;
        }
        fields.append(fromJson(entries.at(i).toObject(), skipped));
    }
    return fields;
}
