#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <optional>
#include <variant>

// One entry of a resume list (a school, a job, a skill, an activity, an uploaded resume): the
// backend's keys and those the wizard's steps add, values as they came. Entries are shared, never
// copied: the step that edits an entry, the provider that saves it and writes its new id back, and
// the record all hold the same object.
class ResumeEntry final {
public:
    explicit ResumeEntry(QJsonObject fields = {})
        : m_fields(std::move(fields))
    { }
    static std::shared_ptr<ResumeEntry> create(QJsonObject fields = {});

    const QJsonObject& fields() const { return m_fields; }
    bool contains(const QString& key) const { return m_fields.contains(key); }
    // The value as stored; undefined when absent.
    QJsonValue value(const QString& key) const { return m_fields.value(key); }
    // The value in its text form (a number in digits); empty when absent or null.
    QString text(const QString& key) const;
    // The text of the first of `keys` that holds a value (not absent, not null); empty when none.
    QString firstText(std::initializer_list<QString> keys) const;
    // Whether the value is the flag true (a text "true" is not).
    bool isTrue(const QString& key) const { return m_fields.value(key) == QJsonValue(true); }

    void insert(const QString& key, const QJsonValue& value) { m_fields.insert(key, value); }
    void remove(const QString& key) { m_fields.remove(key); }

private:
    QJsonObject m_fields;
};

using ResumeEntryPtr = std::shared_ptr<ResumeEntry>;
using ResumeEntryList = QList<ResumeEntryPtr>;

// The student's resume as the wizard edits it: texts as the backend gave them (a number stays a
// number) and lists of shared entries, by key, in the order the keys were added.
class ResumeRecord final {
public:
    using Value = std::variant<QJsonValue, ResumeEntryList>;

    // Ten empty texts and four empty lists, without "resumes".
    static ResumeRecord defaults();
    // The record a profile reply's `message` describes, with every key of the defaults and
    // "resumes"; the photo address as the reply gave it. None when a part of the reply is not of
    // its kind, with the field that broke in `error`.
    static std::optional<ResumeRecord> fromMessage(const QJsonObject& message, QString* error = nullptr);

    bool contains(const QString& key) const { return find(key) != nullptr; }
    QStringList keys() const;
    // The value of a text key as stored; undefined when absent or a list.
    QJsonValue value(const QString& key) const;
    // The text form of a text key; empty when absent, null or a list.
    QString text(const QString& key) const;
    // The entries of a list key; empty when absent or not a list.
    ResumeEntryList entries(const QString& key) const;
    // Whether the key holds a list (of entries), empty or not.
    bool isList(const QString& key) const;

    // Stores the value under the key, adding the key at the end when absent.
    void set(const QString& key, Value value);

    // Lists as lists of objects, for comparisons and logs of shape.
    QJsonObject toJson() const;

private:
    const Value* find(const QString& key) const;

    QList<QPair<QString, Value>> m_fields;
};
