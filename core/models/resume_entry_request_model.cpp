/*
 * Gathers the texts of one save or delete request and lays them out as form fields. Both ways to
 * build it walk the kind's fields in order: a save reads each from the entry, a delete takes the
 * fixed text for deletes. The kind is held by pointer and must outlive the request.
 */
#include "core/models/resume_entry_request_model.h"

using namespace Qt::StringLiterals;

ResumeEntryRequestModel::ResumeEntryRequestModel(
    const ResumeEntryKind& kind, QString id, QString studentId, QString requestKind)
    : m_kind(&kind)
    , m_id(std::move(id))
    , m_studentId(std::move(studentId))
    , m_requestKind(std::move(requestKind))
{ }

ResumeEntryRequestModel::ResumeEntryRequestModel(
    const ResumeEntryKind& kind, const ResumeEntry& entry, QString id, QString studentId, QString requestKind)
    : ResumeEntryRequestModel(kind, std::move(id), std::move(studentId), std::move(requestKind))
{
    // The entry is read once, here; later changes to it do not reach this request, and changing
    // the request kind leaves the values as they are.
    for (const ResumeRequestField& field : kind.fields)
        m_values.append({ field.name, field.read(entry) });
}

ResumeEntryRequestModel ResumeEntryRequestModel::forDelete(const ResumeEntryKind& kind, QString id, QString studentId)
{
    ResumeEntryRequestModel request(kind, std::move(id), std::move(studentId), deleteKind);
    for (const ResumeRequestField& field : kind.fields)
        request.m_values.append({ field.name, field.onDelete });
    return request;
}

QString ResumeEntryRequestModel::value(const QString& field) const
{
    for (const auto& [name, text] : m_values)
        if (name == field)
            return text;
    return QString();
}

bool ResumeEntryRequestModel::isBlank() const
{
    // Without this check a kind that names no fields would pass the loop below untouched and
    // report every entry as blank.
    if (m_kind->blankWhenEmpty.isEmpty())
        return false;
    for (const QString& field : m_kind->blankWhenEmpty)
        if (!value(field).trimmed().isEmpty())
            return false;
    return true;
}

ApiFields ResumeEntryRequestModel::toMap(const QString& authToken) const
{
    ApiFields fields {
        { u"what_data"_s, m_kind->whatData },
        { u"std_id"_s, m_studentId },
        { u"auth_token"_s, authToken },
        { u"types"_s, m_requestKind },
        { u"id"_s, m_id },
    };
    for (const auto& [name, text] : m_values)
        fields.append({ name, text });
    return fields;
}
