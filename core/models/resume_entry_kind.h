#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/models/resume_record.h"

// The four lists of the resume that are saved entry by entry.
enum class ResumeEntryType { Education, Experience, Skills, Activities };

// One form field of an entry's request after the five the requests share: its name, how it is read
// from the entry, and what a delete sends in it.
struct ResumeRequestField {
    using Reader = QString (*)(const ResumeEntry& entry);
    ResumeRequestField(QString fieldName, Reader reader, QString sentOnDelete = QString())
        : name(std::move(fieldName))
        , read(reader)
        , onDelete(std::move(sentOnDelete))
    { }
    QString name;
    Reader read;
    QString onDelete;
};

// What sets one kind of resume entry apart when it is saved or deleted; the mechanism is the same
// for all four.
struct ResumeEntryKind {
    ResumeEntryType type;
    QString whatData;
    // Where an entry keeps its id; the first present one counts.
    QStringList idKeys;
    bool trimsId = false;
    QList<ResumeRequestField> fields;
    // A new entry whose fields named here are all blank is not sent; with none named, every entry is.
    QStringList blankWhenEmpty;
    // An insert answered 409 (the entry exists already) is sent once more as an update.
    bool retriesConflictAsUpdate = false;
    // A delete is accepted by a message that reports it, not only by the status 200.
    bool deleteAcceptedByMessage = false;
    QString saveFailureText;
    // Diagnostic lines: the tag in front of the kind's lines, and the heads of its error lines.
    QString logTag;
    QString saveErrorLine;
    QString deleteErrorLine;
    bool logsSaveStart = false;

    static const ResumeEntryKind& of(ResumeEntryType type);

    // The entry's id as text (trimmed where the kind trims); empty when it has none.
    QString entryId(const ResumeEntry& entry) const;
};
