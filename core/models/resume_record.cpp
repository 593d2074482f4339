/*
 * Builds the resume record from a profile reply and gives access to its texts and entry lists by
 * key. Loading is driven by two tables that map record keys to places in the reply; texts are read
 * first, then lists, and the first part of the wrong kind ends the load with no record. Missing
 * parts are filled with empty values instead. A record keeps its fields as an ordered list of
 * pairs with unique keys, and find and set search it from the front.
 */
#include "core/models/resume_record.h"

#include <QJsonArray>

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

namespace {

// Record key, the part of the reply's message it comes from and the key there.
struct Source {
    QString key;
    QString part; // empty: the message itself
    QString field;
};

// In the order a loaded record holds them.
const Source kTexts[] = {
    { u"name"_s, u"profile"_s, u"name"_s },
    { u"linkedinUrl"_s, u"profile"_s, u"linkedinUrl"_s },
    { u"bio"_s, u"profile"_s, u"bio"_s },
    { u"profilePic"_s, u"profile"_s, u"profilePic"_s },
    { u"countryCode"_s, u"contacts"_s, u"countryCode"_s },
    { u"cityCode"_s, u"contacts"_s, u"cityCode"_s },
    { u"contactNumber"_s, u"contacts"_s, u"contactNumber"_s },
    { u"extension"_s, u"contacts"_s, u"extension"_s },
    { u"address"_s, u"address"_s, u"address"_s },
    { u"email"_s, u"email"_s, u"email"_s },
};
// The record's names differ from the reply's in two places: extra_curricular becomes
// extraCurricular and resume becomes resumes. Error texts use the reply's names.
const Source kLists[] = {
    { u"education"_s, QString(), u"education"_s },
    { u"experience"_s, QString(), u"experience"_s },
    { u"skills"_s, QString(), u"skills"_s },
    { u"extraCurricular"_s, QString(), u"extra_curricular"_s },
    { u"resumes"_s, QString(), u"resume"_s },
};

bool isMissing(const QJsonValue& value)
{
    return value.isUndefined() || value.isNull();
}

// A part of the message: an empty object when missing, none when it is not an object.
std::optional<QJsonObject> part(const QJsonObject& message, const QString& name, QString* error)
{
    const QJsonValue value = message.value(name);
    if (isMissing(value))
        return QJsonObject();
    if (!value.isObject()) {
        *error = name + u": expected an object, found "_s + jsonKindName(value);
        return std::nullopt;
    }
    return value.toObject();
}

// One element of the wrong kind rejects the whole list. If the third skill is a text, the error
// starts with "skills[2]", as positions count from 0.
std::optional<ResumeEntryList> entryList(const QJsonValue& value, const QString& field, QString* error)
{
    if (isMissing(value))
        return ResumeEntryList();
    if (!value.isArray()) {
        *error = field + u": expected a list, found "_s + jsonKindName(value);
        return std::nullopt;
    }
    ResumeEntryList entries;
    const QJsonArray list = value.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (!list.at(i).isObject()) {
            *error = field + u'[' + QString::number(i) + u"]: expected an object, found "_s + jsonKindName(list.at(i));
            return std::nullopt;
        }
        entries.append(ResumeEntry::create(list.at(i).toObject()));
    }
    return entries;
}

}

std::shared_ptr<ResumeEntry> ResumeEntry::create(QJsonObject fields)
{
    return std::make_shared<ResumeEntry>(std::move(fields));
}

QString ResumeEntry::text(const QString& key) const
{
    return jsonTextForm(m_fields.value(key)).value_or(QString());
}

// An empty text counts as a value and ends the search: with a first key of "" and a second of "x"
// the result is empty.
QString ResumeEntry::firstText(std::initializer_list<QString> keys) const
{
    for (const QString& key : keys)
        if (!isMissing(m_fields.value(key)))
            return text(key);
    return QString();
}

ResumeRecord ResumeRecord::defaults()
{
    ResumeRecord record;
    // The email comes second here but last among the texts of a loaded record, so compare records
    // by key or through toJson, not by the order of keys.
    for (const auto& key : { u"name"_s, u"email"_s, u"linkedinUrl"_s, u"bio"_s, u"profilePic"_s, u"countryCode"_s,
             u"cityCode"_s, u"contactNumber"_s, u"extension"_s, u"address"_s })
        record.set(key, QJsonValue(QString()));
    for (const auto& key : { u"education"_s, u"experience"_s, u"skills"_s, u"extraCurricular"_s })
        record.set(key, ResumeEntryList());
    return record;
}

std::optional<ResumeRecord> ResumeRecord::fromMessage(const QJsonObject& message, QString* error)
{
    // The helpers write through their error pointer without a check, so they get this local text.
    // It also marks failure for the steps below, and the caller's error is touched only when
    // loading fails.
    QString problem;
    ResumeRecord record;
    for (const Source& source : kTexts) {
        // A missing part comes back as an empty object, so its texts turn out empty below; no
        // value means the part was there but was not an object.
        const std::optional<QJsonObject> from = part(message, source.part, &problem);
        if (!from)
            break;
        const QJsonValue value = from->value(source.field);
        // Only the photo address has to be a text. The other fields keep the type they came with,
        // so a numeric cityCode is stored as a number.
        if (source.key == u"profilePic" && !isMissing(value) && !value.isString()) {
            problem = source.part + u'.' + source.field + u": expected a text, found "_s + jsonKindName(value);
            break;
        }
        record.set(source.key, isMissing(value) ? QJsonValue(QString()) : value);
    }
    // Skipped after a failed text, so the first problem found is the one reported.
    if (problem.isEmpty()) {
        for (const Source& source : kLists) {
            std::optional<ResumeEntryList> entries = entryList(message.value(source.field), source.field, &problem);
            if (!entries)
                break;
            record.set(source.key, std::move(*entries));
        }
    }
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return std::nullopt;
    }
    return record;
}

// The pointer leads into m_fields and holds only until the next set, which may replace the value
// or move the list's storage.
const ResumeRecord::Value* ResumeRecord::find(const QString& key) const
{
    for (const auto& [name, value] : m_fields)
        if (name == key)
            return &value;
    return nullptr;
}

QStringList ResumeRecord::keys() const
{
    QStringList out;
    for (const auto& field : m_fields)
        out << field.first;
    return out;
}

QJsonValue ResumeRecord::value(const QString& key) const
{
    const Value* value = find(key);
    const QJsonValue* json = value ? std::get_if<QJsonValue>(value) : nullptr;
    return json ? *json : QJsonValue(QJsonValue::Undefined);
}

QString ResumeRecord::text(const QString& key) const
{
    return jsonTextForm(value(key)).value_or(QString());
}

// The list returned is a copy, but its pointers lead to the record's own entries: editing an entry
// shows in the record, while appending to the list does not until it is stored with set.
ResumeEntryList ResumeRecord::entries(const QString& key) const
{
    const Value* value = find(key);
    const ResumeEntryList* list = value ? std::get_if<ResumeEntryList>(value) : nullptr;
    return list ? *list : ResumeEntryList();
}

bool ResumeRecord::isList(const QString& key) const
{
    const Value* value = find(key);
    return value && std::holds_alternative<ResumeEntryList>(*value);
}

void ResumeRecord::set(const QString& key, Value value)
{
    // An existing key is replaced where it stands, even by a value of the other kind, which keeps
    // keys unique and their order unchanged.
    for (auto& field : m_fields) {
        if (field.first == key) {
            field.second = std::move(value);
            return;
        }
    }
    m_fields.append({ key, std::move(value) });
}

QJsonObject ResumeRecord::toJson() const
{
    // QJsonObject sorts its keys, so the record's own order is not carried over.
    QJsonObject out;
    for (const auto& [key, value] : m_fields) {
        if (const QJsonValue* json = std::get_if<QJsonValue>(&value)) {
            out.insert(key, *json);
            continue;
        }
        QJsonArray list;
        // An empty pointer becomes a JSON null, so the entries after it keep their positions.
        for (const ResumeEntryPtr& entry : std::get<ResumeEntryList>(value))
            list.append(entry ? QJsonValue(entry->fields()) : QJsonValue(QJsonValue::Null));
        out.insert(key, list);
    }
    return out;
}
