#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include "core/api/api_fields.h"
#include "core/models/resume_entry_kind.h"
#include "core/models/resume_record.h"

// One request about one resume entry, built fresh for every request and dropped after it: the
// entry's id, the student, the kind of request ("insert", "update" or "delete") and the fields of
// the entry's kind as texts. The same model serves the four kinds; their fields come from the kind.
class ResumeEntryRequestModel final {
public:
    static inline const QString insertKind = QStringLiteral("insert");
    static inline const QString updateKind = QStringLiteral("update");
    static inline const QString deleteKind = QStringLiteral("delete");

    ResumeEntryRequestModel(
        const ResumeEntryKind& kind, const ResumeEntry& entry, QString id, QString studentId, QString requestKind);
    // A delete: the id and the student, and the kind's fields as a delete sends them.
    static ResumeEntryRequestModel forDelete(const ResumeEntryKind& kind, QString id, QString studentId);

    const QString& id() const { return m_id; }
    const QString& requestKind() const { return m_requestKind; }
    void setRequestKind(QString requestKind) { m_requestKind = std::move(requestKind); }
    // The text of one of the kind's fields; empty for a name the kind does not send.
    QString value(const QString& field) const;
    // Whether the kind skips such an entry: every field that would make it worth sending is blank.
    bool isBlank() const;

    // The form fields in their wire order. The token is only passed through, never kept.
    ApiFields toMap(const QString& authToken) const;

private:
    ResumeEntryRequestModel(const ResumeEntryKind& kind, QString id, QString studentId, QString requestKind);

    const ResumeEntryKind* m_kind;
    QString m_id;
    QString m_studentId;
    QString m_requestKind;
    QList<QPair<QString, QString>> m_values;
};
