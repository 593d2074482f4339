/*
 * Turns raw input bytes into JSON values, walks them depth first and judges the messages of
 * records that failed to read. Bytes pass through parseDocument and parseRoot, and forEachObjectIn
 * hands the resulting root to the object walk. Input that does not parse ends there quietly, with
 * no callback. The functions keep no state between calls except two constant patterns.
 */
#include "fuzz_json.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace fuzz {

std::optional<QJsonDocument> parseDocument(const QByteArray& input)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(input, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return doc;
}

std::optional<QJsonValue> parseRoot(const QByteArray& input)
{
    const std::optional<QJsonDocument> doc = parseDocument(input);
    if (!doc)
        return std::nullopt;
    // QJsonDocument holds only an object or a list, so what is no object here is a list; a bare 5
    // has already failed to parse.
    return doc->isObject() ? QJsonValue(doc->object()) : QJsonValue(doc->array());
}

// Lists are walked through but not reported: {"a":[{"b":1}]} calls fn with the outer object, then
// with {"b":1}.
void forEachObject(const QJsonValue& value, const std::function<void(const QJsonObject&)>& fn)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        fn(object);
        for (const QJsonValue child : object)
            forEachObject(child, fn);
    } else if (value.isArray()) {
        for (const QJsonValue child : value.toArray())
            forEachObject(child, fn);
    }
}

void forEachArray(const QJsonValue& value, const std::function<void(const QJsonArray&)>& fn)
{
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        fn(array);
        for (const QJsonValue child : array)
            forEachArray(child, fn);
    } else if (value.isObject()) {
        for (const QJsonValue child : value.toObject())
            forEachArray(child, fn);
    }
}

void forEachObjectIn(const QByteArray& input, const std::function<void(const QJsonObject&)>& fn)
{
    if (const std::optional<QJsonValue> root = parseRoot(input))
        forEachObject(*root, fn);
}

QString compact(const QJsonValue& value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    // A document cannot hold a bare value, so 5 is shown as [5], and an undefined value as [null].
    QJsonArray wrapped { value };
    return QString::fromUtf8(QJsonDocument(wrapped).toJson(QJsonDocument::Compact));
}

QJsonObject throughText(const QJsonObject& object)
{
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Compact);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    FUZZ_CHECK(error.error == QJsonParseError::NoError && doc.isObject(),
        u"a written record is not JSON: "_s + QString::fromUtf8(text));
    return doc.object();
}

void checkFailureNamesAField(const QJsonObject& json, const QString& error)
{
    // The first ": " ends the path: in "event[2].title: missing" it is at 14, and the problem
    // starts at 16. At 0 the path would be empty.
    const qsizetype colon = error.indexOf(u": "_s);
    FUZZ_CHECK(colon > 0, u"a record failed without naming its field: \""_s + error + u'"');
    // Splits one path part into its name and its run of indices: "event[2]" gives "event" and
    // "[2]".
    static const QRegularExpression segment(uR"(^([^.\[\]]+)((?:\[\d+\])*)$)"_s);
    static const QRegularExpression index(uR"(\[(\d+)\])"_s);
    // A required member that is absent (or null) is named as missing: its place is in `json`.
    const bool missing = error.mid(colon + 2) == u"missing";
    // Steps down with the path: from the record to its "event" list, to element 2, then to
    // "title".
    QJsonValue at = json;
    const QStringList parts = error.left(colon).split(u'.');
    for (qsizetype p = 0; p < parts.size(); ++p) {
        const QString& part = parts.at(p);
        const QRegularExpressionMatch m = segment.match(part);
        FUZZ_CHECK(m.hasMatch(), u"a failure names no field: \""_s + error + u'"');
        // Only a last part without an index can be an absent member. Its parent must still be an
        // object, and the walk stops because there is no value to step into.
        if (missing && p == parts.size() - 1 && m.captured(2).isEmpty()) {
            const QJsonValue member = at.toObject().value(m.captured(1));
            FUZZ_CHECK(at.isObject() && (member.isUndefined() || member.isNull()),
                u"a member named missing is there: \""_s + error + u"\" in "_s + compact(json));
            return;
        }
        FUZZ_CHECK(at.isObject() && at.toObject().contains(m.captured(1)),
            u"a failure names a field that is not there: \""_s + error + u"\" in "_s + compact(json));
        at = at.toObject().value(m.captured(1));
        auto indices = index.globalMatch(m.captured(2));
        while (indices.hasNext()) {
            const qsizetype i = indices.next().captured(1).toLongLong();
            FUZZ_CHECK(at.isArray() && i < at.toArray().size(),
                u"a failure names an element that is not there: \""_s + error + u"\" in "_s + compact(json));
            at = at.toArray().at(i);
        }
    }
}

}
