/*
 * Holds a listed form as a row of values whose positions follow keys(). Reading, writing and
 * lookup all go through that list, so a value belongs to its key by index alone.
 */
#include "core/models/forms/show_data.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

const QStringList& ShowData::keys()
{
    // The order is fixed: formId() and formName() take positions 1 and 2 directly. Built once and
    // returned by reference, so the list outlives each call.
    static const QStringList list { u"auto_id"_s, u"form_id"_s, u"form_name"_s, u"current_branch"_s, u"section"_s,
        u"transfer_to_campus"_s, u"transfer_to_section"_s, u"student_reason"_s, u"date"_s, u"status_existing_campas"_s,
        u"status_requsted_for"_s, u"student_id"_s, u"start_date"_s, u"end_date"_s, u"number_of_days"_s, u"leave_type"_s,
        u"current_picture"_s, u"department"_s, u"inquiry_type"_s, u"inquiry_type_check"_s, u"status"_s,
        u"status_comment"_s, u"status_comment_existing_campas"_s, u"status_comment_requsted_for_campas"_s };
    return list;
}

std::optional<ShowData> ShowData::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    ShowData data;
    // Every index has its slot already, since m_values starts with as many empty values as there
    // are keys.
    for (qsizetype i = 0; i < keys().size(); ++i)
        data.m_values[i] = r.string(keys().at(i));
    return r.result(std::move(data), error);
}

QJsonObject ShowData::toJson() const
{
    QJsonObject json;
    for (qsizetype i = 0; i < keys().size(); ++i)
        json.insert(keys().at(i), toJsonValue(m_values.at(i)));
    return json;
}

std::optional<QString> ShowData::value(const QString& key) const
{
    const qsizetype index = keys().indexOf(key);
    // An unknown key and a field without a value both give none.
    return index < 0 ? std::nullopt : m_values.at(index);
}
