/*
 * Turns reply text and loosely typed JSON values into typed optionals. The free functions decode a
 * whole text or body and convert single values; JsonReader builds on them to read one object field
 * by field. A read that meets the wrong kind returns none and leaves a message through fail(),
 * while later reads still run. An empty result alone therefore does not tell a missing field from
 * a broken one; the stored message does, and result() turns it into a failed parse at the end.
 */
#include "core/models/json_reader.h"

#include <QJsonDocument>
#include <QLocale>
#include <QVariant>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The white space QByteArray::trimmed() removes.
bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Returns the size of the data when it is empty or all white space, so callers must compare before
// indexing with the result.
qsizetype firstNonSpace(const QByteArray& data)
{
    qsizetype i = 0;
    while (i < data.size() && isAsciiSpace(data[i]))
        ++i;
    return i;
}

// The parser may report no error and the text still be refused: "1, 2" wrapped in brackets is a
// valid list, but of two values. That case needs a message of its own.
std::optional<QJsonValue> failedParse(const QJsonParseError& parseError, QString* error)
{
    if (error)
        *error = parseError.error != QJsonParseError::NoError ? parseError.errorString() : u"not one value"_s;
    return std::nullopt;
}

}

bool isBlankText(const QByteArray& text)
{
    // An empty text counts as blank too, since both sides are 0.
    return firstNonSpace(text) == text.size();
}

std::optional<QJsonValue> parseJsonText(const QByteArray& text, QString* error)
{
    QJsonParseError parseError;
    const qsizetype first = firstNonSpace(text);
    // The size check comes first because a blank text leaves no character to look at.
    if (first < text.size() && (text[first] == '{' || text[first] == '[')) {
        // Read as it is: a large body is not copied once more.
        const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
        if (parseError.error != QJsonParseError::NoError)
            return failedParse(parseError, error);
        return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    }
    // Wrapped in a list, as the document parser takes only lists and objects at the top.
    const QJsonDocument doc = QJsonDocument::fromJson('[' + text + ']', &parseError);
    // The text 12 is parsed as [12] and gives 12. A blank text becomes an empty list and "1, 2" a
    // list of two; both parse, so the size check is what rejects them.
    if (parseError.error != QJsonParseError::NoError || doc.array().size() != 1)
        return failedParse(parseError, error);
    return doc.array().first();
}

std::optional<qint64> jsonInteger(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    // The parser keeps numbers written without a fraction as 64-bit integers; numbers built in
    // code may still be doubles with an integral value.
    const QVariant number = value.toVariant();
    // Tried before the double path, as a double holds integers exactly only up to 2^53 and larger
    // ones would lose their last digits.
    if (number.typeId() == QMetaType::LongLong)
        return number.toLongLong();
    const double d = value.toDouble();
    constexpr double limit = 9223372036854775808.0; // 2^63
    // The lower bound is included and the upper one is not, because -2^63 fits a qint64 and 2^63
    // does not; casting a double out of range is undefined. A double 5.0 gives 5, while 5.5 fails
    // the trunc test.
    if (std::isfinite(d) && std::trunc(d) == d && d >= -limit && d < limit)
        return static_cast<qint64>(d);
    return std::nullopt;
}

std::optional<QJsonObject> jsonObjectBody(const QJsonValue& body, QString* error)
{
    if (body.isObject())
        return body.toObject();
    if (body.isString()) {
        // Only a text that opens an object can give one: the document parser's reason is the one
        // to tell.
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(body.toString().toUtf8(), &parseError);
        if (doc.isObject())
            return doc.object();
        // A text such as [1] parses without error yet holds no object, so it skips this branch and
        // gets the general message below.
        if (parseError.error != QJsonParseError::NoError) {
            if (error)
                *error = u"the reply is not JSON: "_s + parseError.errorString();
            return std::nullopt;
        }
    }
    if (error)
        *error = u"the reply is not a JSON object"_s;
    return std::nullopt;
}

std::optional<QJsonObject> objectOrFirstElement(const QJsonValue& body)
{
    if (body.isObject())
        return body.toObject();
    // toArray() gives an empty list for a value of another kind, so the emptiness test covers that
    // case as well and keeps first() off an empty list.
    if (const QJsonArray list = body.toArray(); !list.isEmpty() && list.first().isObject())
        return list.first().toObject();
    return std::nullopt;
}

qint64 jsonCount(const QJsonValue& value)
{
    if (const std::optional<qint64> integer = jsonInteger(value))
        return *integer;
    if (!value.isString())
        return 0;
    bool ok = false;
    // The whole trimmed text must be an integer in range: " 12 " gives 12, but "12.5" and "12
    // items" give 0.
    const qint64 n = value.toString().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

std::optional<QString> jsonTextForm(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return std::nullopt;
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double:
        // Integers go first so that they keep all their digits; 9007199254740993 passed through a
        // double would end in 2.
        if (const auto integer = jsonInteger(value))
            return QString::number(*integer);
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return std::nullopt;
}

QString jsonKindName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return u"null"_s;
    case QJsonValue::Undefined:
        return u"nothing"_s;
    case QJsonValue::String:
        return u"a text"_s;
    case QJsonValue::Bool:
        return u"a boolean"_s;
    case QJsonValue::Double:
        // Telling the two apart makes the message of integer() useful: 2.5 is reported as
        // "expected an integer, found a number".
        return jsonInteger(value) ? u"an integer"_s : u"a number"_s;
    case QJsonValue::Array:
        return u"a list"_s;
    case QJsonValue::Object:
        return u"an object"_s;
    }
    return u"an unknown value"_s;
}

std::optional<QString> JsonReader::string(const QString& key)
{
    const QJsonValue v = m_object.value(key);
    // Null and missing leave no failure behind, so an optional field may be absent. The other
    // readers here follow the same rule; required() makes absence a failure.
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isString()) {
        fail(key, u"expected a text, found "_s + jsonKindName(v));
        return std::nullopt;
    }
    return v.toString();
}

std::optional<qint64> JsonReader::integer(const QString& key)
{
    const QJsonValue v = m_object.value(key);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    // Handing the empty optional on after fail() is enough, as the failure itself lives in the
    // reader.
    const auto integer = jsonInteger(v);
    if (!integer)
        fail(key, u"expected an integer, found "_s + jsonKindName(v));
    return integer;
}

std::optional<double> JsonReader::number(const QString& key)
{
    const QJsonValue v = m_object.value(key);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    // Integers pass as well, since JSON has one number type; a numeric text does not.
    if (!v.isDouble()) {
        fail(key, u"expected a number, found "_s + jsonKindName(v));
        return std::nullopt;
    }
    return v.toDouble();
}

std::optional<bool> JsonReader::boolean(const QString& key)
{
    const QJsonValue v = m_object.value(key);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isBool()) {
        fail(key, u"expected a boolean, found "_s + jsonKindName(v));
        return std::nullopt;
    }
    return v.toBool();
}

std::optional<QStringList> JsonReader::textList(const QString& key)
{
    const QJsonValue v = m_object.value(key);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isArray()) {
        fail(key, u"expected a list, found "_s + jsonKindName(v));
        return std::nullopt;
    }
    const QJsonArray elements = v.toArray();
    QStringList texts;
    texts.reserve(elements.size());
    for (qsizetype i = 0; i < elements.size(); ++i) {
        // One bad element drops the whole list, and a null element counts as bad. The message
        // names its position from zero, as in "tags[2]: expected a text, found null".
        if (!elements.at(i).isString()) {
            fail(key + u'[' + QString::number(i) + u']', u"expected a text, found "_s + jsonKindName(elements.at(i)));
            return std::nullopt;
        }
        texts << elements.at(i).toString();
    }
    return texts;
}

std::optional<QJsonObject> JsonReader::object(const QString& key)
{
    const QJsonValue v = m_object.value(key);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isObject()) {
        fail(key, u"expected an object, found "_s + jsonKindName(v));
        return std::nullopt;
    }
    return v.toObject();
}

void JsonReader::fail(const QString& field, const QString& problem)
{
    // The message doubles as the failed flag. It holds at least the ": " and so is not empty even
    // for an empty field name.
    if (m_error.isEmpty())
        m_error = field + u": "_s + problem;
}

void JsonReader::failWithin(const QString& field, const QString& nestedError)
{
    // Joins the path from the outside in: "house" with "name: missing" gives "house.name:
    // missing". A nested error that starts with an index takes no dot, so "list" with "[0]:
    // missing" gives "list[0]: missing".
    if (m_error.isEmpty())
        m_error = field + (nestedError.startsWith(u'[') ? QString() : u"."_s) + nestedError;
}
