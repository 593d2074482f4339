#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <concepts>
#include <optional>
#include <utility>

// A record whose parse can fail: `fromJson` gives none and says why through `error`.
template <class T>
concept FallibleJsonRecord = requires(const QJsonObject& json, QString* error)
{
    {
        T::fromJson(json, error)
        } -> std::same_as<std::optional<T>>;
};

// A record whose parse always succeeds.
template <class T>
concept PlainJsonRecord = requires(const QJsonObject& json)
{
    {
        T::fromJson(json)
        } -> std::same_as<T>;
};

template <class T>
concept JsonRecord = FallibleJsonRecord<T> || PlainJsonRecord<T>;

// The text form of a JSON value: a text as it is, a number in digits, a boolean as "true" or
// "false", a list or an object as compact JSON; none for null or a missing value.
std::optional<QString> jsonTextForm(const QJsonValue& value);

// The value of a JSON text of any kind (a bare number or string too); none, with the parser's
// reason in `error`, when the text is not JSON.
std::optional<QJsonValue> parseJsonText(const QByteArray& text, QString* error = nullptr);
// A reply's body as an object: an object as it is, a text decoded as JSON that must give one;
// none for anything else, with the reason in `error` ("the reply is not JSON: <the parser's
// reason>" or "the reply is not a JSON object"). The one decoder of a reply body.
std::optional<QJsonObject> jsonObjectBody(const QJsonValue& body, QString* error = nullptr);
// For the scripts that answer with their object or with a list whose first element is that object:
// the object; none for anything else.
std::optional<QJsonObject> objectOrFirstElement(const QJsonValue& body);
// Whether the text holds nothing but white space (read without copying it).
bool isBlankText(const QByteArray& text);

// The integer a JSON number holds; none for a fraction, another type or a value beyond 64 bits.
std::optional<qint64> jsonInteger(const QJsonValue& value);

// A count as the backend writes it: an integer, or a text holding one (white space around it
// allowed); 0 for anything else and for a missing value.
qint64 jsonCount(const QJsonValue& value);

// "a text", "a number", ... for messages about a value of the wrong kind.
QString jsonKindName(const QJsonValue& value);

// Reads the fields of one backend object under the value rules the backend's records follow and
// keeps the first field that breaks its rule, so a record either parses whole or says which field
// stopped it. Nothing throws: a caller asks `failed()` or ends with `result()`.
class JsonReader {
public:
    explicit JsonReader(const QJsonObject& object)
        : m_object(object)
    { }

    // Any value in its text form; never fails.
    std::optional<QString> textForm(const QString& key) const { return jsonTextForm(m_object.value(key)); }
    // A text or null; any other kind fails.
    std::optional<QString> string(const QString& key);
    // A JSON integer or null; any other kind, a numeric text too, fails.
    std::optional<qint64> integer(const QString& key);
    // A JSON number (with or without a fraction) or null; any other kind fails.
    std::optional<double> number(const QString& key);
    // A boolean or null; any other kind fails.
    std::optional<bool> boolean(const QString& key);
    // A list of texts or null; any other kind, or an element that is not a text, fails.
    std::optional<QStringList> textList(const QString& key);
    // An object or null; any other kind fails.
    std::optional<QJsonObject> object(const QString& key);
    // One of the readers above for a value that must be there: missing or null fails as well.
    template <class T>
    std::optional<T> required(const QString& key, std::optional<T> (JsonReader::*read)(const QString&));
    // The value as it came (undefined when missing).
    QJsonValue value(const QString& key) const { return m_object.value(key); }

    // A list of records, only when the value is a list; each element must be an object that parses.
    template <JsonRecord T> std::optional<QList<T>> recordList(const QString& key);
    // A list of records whenever the value is not null; it must then be a list whose elements are
    // objects that parse. None when null or missing.
    template <JsonRecord T> std::optional<QList<T>> recordListUnlessNull(const QString& key);
    // A nested record, only when the value is an object; a value of another kind counts as missing.
    template <JsonRecord T> std::optional<T> recordIfObject(const QString& key);
    // A nested record whenever the value is not null; it must then be an object that parses.
    template <JsonRecord T> std::optional<T> recordUnlessNull(const QString& key);

    // Parses the elements of `list`, each an object, naming them `field`[i] in a failure.
    template <JsonRecord T> std::optional<QList<T>> records(const QString& field, const QJsonArray& list);

    // Records that `field` breaks its rule; only the first failure is kept.
    void fail(const QString& field, const QString& problem);
    // Records that the record at `field` failed with `nestedError`, which names its own field.
    void failWithin(const QString& field, const QString& nestedError);
    bool failed() const { return !m_error.isEmpty(); }
    const QString& error() const { return m_error; }

    // `value` when every field read, otherwise none with the failure written to `error`.
    template <class T> std::optional<T> result(T value, QString* error) const;

private:
    template <JsonRecord T> std::optional<T> parse(const QString& field, const QJsonObject& object);

    QJsonObject m_object;
    QString m_error;
};

// The elements of `list` that are objects reading as T, in order. An element that does not read
// is left out, and why (naming it `field`[i]) is added to `skipped`: one bad element of a backend
// list costs only itself.
template <FallibleJsonRecord T>
QList<T> readableRecords(const QString& field, const QJsonArray& list, QStringList* skipped = nullptr)
{
    QList<T> out;
    out.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString name = field + u'[' + QString::number(i) + u']';
        const QJsonValue element = list.at(i);
        QString problem;
        std::optional<T> record;
        if (element.isObject())
            record = T::fromJson(element.toObject(), &problem);
        else
            problem = QStringLiteral("expected an object, found ") + jsonKindName(element);
        if (record)
            out.append(std::move(*record));
        else if (skipped)
            skipped->append(name + QStringLiteral(": ") + problem);
    }
    return out;
}

// Writes records back as a JSON list.
template <class T> QJsonArray toJsonArray(const QList<T>& records)
{
    QJsonArray list;
    for (const T& record : records)
        list.append(record.toJson());
    return list;
}

// Writes an optional value, null where there is none.
template <class T> QJsonValue toJsonValue(const std::optional<T>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

template <JsonRecord T> std::optional<T> JsonReader::parse(const QString& field, const QJsonObject& object)
{
    if constexpr (FallibleJsonRecord<T>) {
        QString problem;
        std::optional<T> record = T::fromJson(object, &problem);
        if (!record)
            failWithin(field, problem);
        return record;
    } else {
        return T::fromJson(object);
    }
}

template <JsonRecord T> std::optional<QList<T>> JsonReader::records(const QString& field, const QJsonArray& list)
{
    QList<T> out;
    out.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString name = field + u'[' + QString::number(i) + u']';
        const QJsonValue element = list.at(i);
        if (!element.isObject()) {
            fail(name, QStringLiteral("expected an object, found ") + jsonKindName(element));
            return std::nullopt;
        }
        std::optional<T> record = parse<T>(name, element.toObject());
        if (!record)
            return std::nullopt;
        out.append(std::move(*record));
    }
    return out;
}

template <JsonRecord T> std::optional<QList<T>> JsonReader::recordList(const QString& key)
{
    const QJsonValue v = m_object.value(key);
    if (!v.isArray())
        return std::nullopt;
    return records<T>(key, v.toArray());
}

template <JsonRecord T> std::optional<QList<T>> JsonReader::recordListUnlessNull(const QString& key)
{
    const QJsonValue v = m_object.value(key);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isArray()) {
        fail(key, QStringLiteral("expected a list, found ") + jsonKindName(v));
        return std::nullopt;
    }
    return records<T>(key, v.toArray());
}

template <JsonRecord T> std::optional<T> JsonReader::recordIfObject(const QString& key)
{
    const QJsonValue v = m_object.value(key);
    if (!v.isObject())
        return std::nullopt;
    return parse<T>(key, v.toObject());
}

template <JsonRecord T> std::optional<T> JsonReader::recordUnlessNull(const QString& key)
{
    const QJsonValue v = m_object.value(key);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isObject()) {
        fail(key, QStringLiteral("expected an object, found ") + jsonKindName(v));
        return std::nullopt;
    }
    return parse<T>(key, v.toObject());
}

template <class T>
std::optional<T> JsonReader::required(const QString& key, std::optional<T> (JsonReader::*read)(const QString&))
{
    const QJsonValue v = m_object.value(key);
    if (v.isNull() || v.isUndefined()) {
        fail(key, QStringLiteral("missing"));
        return std::nullopt;
    }
    return (this->*read)(key);
}

template <class T> std::optional<T> JsonReader::result(T value, QString* error) const
{
    if (failed()) {
        if (error)
            *error = m_error;
        return std::nullopt;
    }
    return std::optional<T>(std::move(value));
}
