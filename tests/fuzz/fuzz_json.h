#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

#include "core/models/json_reader.h"
#include "fuzz_target.h"

// What the record targets share: reading an input as JSON, walking it, and the properties every
// record of the backend must keep.
namespace fuzz {

// The input as a JSON document (an object or a list); none when it is not one.
std::optional<QJsonDocument> parseDocument(const QByteArray& input);
// The same as a value to walk: the document's object or list.
std::optional<QJsonValue> parseRoot(const QByteArray& input);

// Every object and every list of `value`, the outermost first: so any reply or fixture is a seed
// for any record, wherever the record sits in it.
void forEachObject(const QJsonValue& value, const std::function<void(const QJsonObject&)>& fn);
void forEachArray(const QJsonValue& value, const std::function<void(const QJsonArray&)>& fn);
// Every object of the input read as JSON; nothing when it is not JSON.
void forEachObjectIn(const QByteArray& input, const std::function<void(const QJsonObject&)>& fn);

QString compact(const QJsonValue& value);

// As a record is stored and read again: through JSON text.
QJsonObject throughText(const QJsonObject& object);

// A failed record names the field that stopped it: "<path>: <problem>", where the path
// ("event[2].title") leads to a value that is really in `json`.
void checkFailureNamesAField(const QJsonObject& json, const QString& error);

// A record of `json`, or none when it does not read; then it must name the field that stopped it.
template <FallibleJsonRecord T> std::optional<T> readRecord(const QJsonObject& json)
{
    QString error;
    std::optional<T> record = T::fromJson(json, &error);
    if (!record)
        checkFailureNamesAField(json, error);
    return record;
}

// A record of `json` that, written back, reads again as an equal record; or none, when it does not
// read and names the field that stopped it.
template <FallibleJsonRecord T> std::optional<T> checkReadsBack(const QJsonObject& json)
{
    std::optional<T> record = readRecord<T>(json);
    if (!record)
        return std::nullopt;
    const std::optional<T> again = T::fromJson(record->toJson());
    FUZZ_CHECK(again && *again == *record, QStringLiteral("a record that does not read back: ") + compact(json));
    return record;
}

// The list under `key` as the providers read it: every element is kept or named as skipped where
// it sat, none lost or made up.
template <FallibleJsonRecord T> void checkList(const QJsonObject& json, const QString& key)
{
    const QJsonValue value = json.value(key);
    if (!value.isArray())
        return;
    QStringList skipped;
    const QList<T> kept = readableRecords<T>(key, value.toArray(), &skipped);
    FUZZ_CHECK(kept.size() + skipped.size() == value.toArray().size(),
        QStringLiteral("elements lost or made up: ") + compact(json));
    for (const QString& problem : std::as_const(skipped))
        FUZZ_CHECK(problem.startsWith(key + u'['), QStringLiteral("a skipped element not named: ") + problem);
}

// A record that reads writes itself back so that it reads again as the same record; one that does
// not read names its field. `written` gives what two records are compared by (their JSON).
template <FallibleJsonRecord T>
void checkRecord(const QJsonObject& json, const std::function<QJsonObject(const T&)>& written = nullptr)
{
    const auto form = [&written](const T& record) { return written ? written(record) : record.toJson(); };
    QString error;
    const std::optional<T> record = T::fromJson(json, &error);
    if (!record) {
        checkFailureNamesAField(json, error);
        return;
    }
    const QJsonObject out = record->toJson();
    QString again;
    const std::optional<T> reread = T::fromJson(throughText(out), &again);
    FUZZ_CHECK(reread, u"a record written back does not read again (" + again + u"): " + compact(out));
    FUZZ_CHECK(form(*reread) == form(*record),
        u"a record written back reads as another: " + compact(form(*record)) + u" became " + compact(form(*reread)));
}

}
