// The request forms' field lists (a form's selects with their options and the inputs the backend
// fills in), on any object and any list of the input.
#include <QJsonArray>

#include "core/models/forms/form_field.h"
#include "fuzz_json.h"

using namespace Qt::StringLiterals;

namespace {

// A field keeps what the backend sent: its name and type as they came, an input's value in its
// text form, and every option that is an object with a text key and name, in order. Whatever is
// left out is named, and nothing else is.
void checkField(const QJsonObject& json)
{
    QStringList skipped;
    const FormField field = FormField::fromJson(json, &skipped);
    const QString sent = fuzz::compact(json);
    FUZZ_CHECK(field.fieldName == json.value(u"field_name"_s).toString(), u"a field renamed: "_s + sent);
    FUZZ_CHECK(field.fieldType == json.value(u"field_type"_s).toString(), u"a field of another type: "_s + sent);
    FUZZ_CHECK(!(field.isSelect() && field.isInput()), u"a field both a select and an input"_s);

    const QJsonValue value = json.value(u"value"_s);
    const bool valued = value.isString() || value.isDouble();
    FUZZ_CHECK(field.value.has_value() == valued, u"an input's value taken or lost: "_s + sent);
    if (valued)
        FUZZ_CHECK(field.value == jsonTextForm(value), u"an input's value changed: "_s + sent);

    const QJsonValue options = json.value(u"options_value"_s);
    FUZZ_CHECK(field.optionsValue.has_value() == options.isArray(), u"options taken or lost: "_s + sent);
    if (!options.isArray()) {
        FUZZ_CHECK(skipped.isEmpty(), u"a field without options names a skipped one"_s);
        return;
    }
    const QJsonArray entries = options.toArray();
    qsizetype kept = 0;
    QStringList expectedSkips;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QJsonObject option = entries.at(i).toObject();
        const bool readable
            = entries.at(i).isObject() && option.value(u"key"_s).isString() && option.value(u"name"_s).isString();
        if (!readable) {
            expectedSkips << field.fieldName + u".options_value["_s + QString::number(i) + u']';
            continue;
        }
        FUZZ_CHECK(kept < field.optionsValue->size(), u"an option lost: "_s + sent);
        const FormOption& read = field.optionsValue->at(kept++);
        FUZZ_CHECK(read.key == option.value(u"key"_s).toString() && read.name == option.value(u"name"_s).toString(),
            u"an option changed or moved: "_s + sent);
    }
    FUZZ_CHECK(kept == field.optionsValue->size(), u"an option made up: "_s + sent);
    FUZZ_CHECK(skipped.size() == expectedSkips.size(), u"skipped options not named one by one: "_s + sent);
    for (qsizetype i = 0; i < skipped.size(); ++i)
        FUZZ_CHECK(skipped.at(i).startsWith(expectedSkips.at(i) + u':'),
            u"a skipped option named as another: "_s + skipped.at(i));
}

// A list keeps its objects as fields, in order, and names each element that is no object.
void checkList(const QJsonArray& list)
{
    QStringList skipped;
    const std::optional<QList<FormField>> fields = FormField::listFromJson(list, &skipped);
    FUZZ_CHECK(fields, u"a field list not read: "_s + fuzz::compact(list));
    qsizetype kept = 0;
    qsizetype notObjects = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (!list.at(i).isObject()) {
            ++notObjects;
            continue;
        }
        FUZZ_CHECK(kept < fields->size(), u"a field lost from its list"_s);
        const FormField& field = fields->at(kept++);
        const FormField alone = FormField::fromJson(list.at(i).toObject());
        FUZZ_CHECK(field.fieldName == alone.fieldName && field.fieldType == alone.fieldType
                && field.value == alone.value && field.optionsValue == alone.optionsValue,
            u"a field read otherwise in its list"_s);
    }
    FUZZ_CHECK(kept == fields->size(), u"a field made up in a list"_s);
    qsizetype namedElements = 0;
    for (const QString& note : skipped)
        if (note.contains(u"expected an object, found"_s) && note.startsWith(u'['))
            ++namedElements;
    FUZZ_CHECK(namedElements == notObjects, u"an element left out of a field list without its name"_s);
    FUZZ_CHECK(!FormField::listFromJson(QJsonValue(QJsonObject())), u"an object read as a field list"_s);
}

void run(const QByteArray& input)
{
    const std::optional<QJsonValue> root = fuzz::parseRoot(input);
    if (!root)
        return;
    fuzz::forEachObject(*root, checkField);
    fuzz::forEachArray(*root, checkList);
}

}

VELMORA_FUZZ_TARGET(form_fields, nullptr, run)
