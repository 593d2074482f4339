/*
 * Builds a JSON tree that keeps object members in the order they were inserted and writes it as
 * compact UTF-8 text. Values come from the factories or from fromJsonValue(), grow through
 * insert() and append(), and are written by a recursive write() into one buffer. Lists and objects
 * sit behind shared pointers, so a container is copied only when it is changed while shared.
 */
#include "core/models/ordered_json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

#include "core/models/json_reader.h"

namespace {

// Works on UTF-8 bytes: quotes, backslashes and control characters are escaped, and other
// characters, non-ASCII ones included, go out as they are.
void writeString(QByteArray& out, const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    out.append('"');
    for (const char c : text.toUtf8()) {
        // Unsigned, because where char is signed the bytes of non-ASCII characters are negative
        // and would pass the test for control characters below.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            if (byte < 0x20) {
                out.append("\\u00");
                out.append(hex[byte >> 4]);
                out.append(hex[byte & 0xf]);
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
}

}

OrderedJson OrderedJson::array(QList<OrderedJson> elements)
{
    OrderedJson json;
    json.m_value = std::make_shared<Array>(std::move(elements));
    return json;
}

OrderedJson OrderedJson::byteArray(const QByteArray& bytes)
{
    OrderedJson json;
    // Kept as raw bytes and turned into a list of numbers only when written, which saves a node
    // per byte.
    json.m_value = Bytes { bytes };
    return json;
}

OrderedJson OrderedJson::object()
{
    OrderedJson json;
    // Starts with an empty member list, which insert() needs to find; a default value has none and
    // would trip its assertion.
    json.m_value = std::make_shared<Members>();
    return json;
}

OrderedJson OrderedJson::fromJsonValue(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        // Integers are kept apart from doubles so that large ones are written with all their
        // digits.
        if (const auto integer = jsonInteger(value))
            return *integer;
        return value.toDouble();
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        OrderedJson json = array();
        for (const auto& element : value.toArray())
            json.append(fromJsonValue(element));
        return json;
    }
    case QJsonValue::Object: {
        OrderedJson json = object();
        const QJsonObject members = value.toObject();
        // QJsonObject iterates by sorted key, so the members arrive in that order and not in the
        // order of the source text.
        for (auto it = members.begin(); it != members.end(); ++it)
            json.insert(it.key(), fromJsonValue(it.value()));
        return json;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

OrderedJson& OrderedJson::insert(const QString& key, OrderedJson value)
{
    auto* members = std::get_if<std::shared_ptr<Members>>(&m_value);
    Q_ASSERT(members);
    // Where assertions are compiled out, a call on anything but an object leaves the value
    // unchanged.
    if (!members)
        return *this;
    // Another value may hold the same member list, so it is replaced by a copy of its own before
    // the change; otherwise the new member would show up there too. The key is not looked up:
    // inserting it twice writes it twice.
    if (members->use_count() > 1)
        *members = std::make_shared<Members>(**members);
    (*members)->append({ key, std::move(value) });
    return *this;
}

OrderedJson& OrderedJson::append(OrderedJson value)
{
    auto* elements = std::get_if<std::shared_ptr<Array>>(&m_value);
    Q_ASSERT(elements);
    if (!elements)
        return *this;
    // The same copy before a change as in insert(). Nested containers stay shared until they are
    // changed themselves.
    if (elements->use_count() > 1)
        *elements = std::make_shared<Array>(**elements);
    (*elements)->append(std::move(value));
    return *this;
}

QByteArray OrderedJson::toJson() const
{
    QByteArray out;
    write(out);
    return out;
}

void OrderedJson::write(QByteArray& out) const
{
    if (isNull()) {
        out.append("null");
    } else if (const bool* b = std::get_if<bool>(&m_value)) {
        out.append(*b ? "true" : "false");
    } else if (const qint64* i = std::get_if<qint64>(&m_value)) {
        out.append(QByteArray::number(*i));
    } else if (const double* d = std::get_if<double>(&m_value)) {
        // JSON has no infinity and no NaN.
        out.append(std::isfinite(*d) ? QByteArray::number(*d, 'g', QLocale::FloatingPointShortest) : "null");
    } else if (const QString* s = std::get_if<QString>(&m_value)) {
        writeString(out, *s);
    } else if (const Bytes* bytes = std::get_if<Bytes>(&m_value)) {
        out.append('[');
        for (qsizetype k = 0; k < bytes->data.size(); ++k) {
            if (k > 0)
                out.append(',');
            // The cast gives numbers from 0 to 255: the byte 0xff is written as 255, where a
            // signed char would give -1.
            out.append(QByteArray::number(static_cast<unsigned char>(bytes->data.at(k))));
        }
        out.append(']');
    } else if (const auto* elements = std::get_if<std::shared_ptr<Array>>(&m_value)) {
        out.append('[');
        for (qsizetype k = 0; k < (*elements)->size(); ++k) {
            if (k > 0)
                out.append(',');
            (*elements)->at(k).write(out);
        }
        out.append(']');
    } else if (const auto* members = std::get_if<std::shared_ptr<Members>>(&m_value)) {
        out.append('{');
        for (qsizetype k = 0; k < (*members)->size(); ++k) {
            if (k > 0)
                out.append(',');
            // Keys go through the same escaping as texts, so a quote in a key cannot end it early.
            writeString(out, (*members)->at(k).first);
            out.append(':');
            (*members)->at(k).second.write(out);
        }
        out.append('}');
    }
}
