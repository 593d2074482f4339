#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// Where the student's identifier is looked for, in order.
enum class StudentIdLookup {
    // The stored login record's student_id: the calls made with the session's token.
    LoginRecord,
    // The "student_id" preference, the "student_code" preference, then the stored login record's
    // student_id and its student_code: the calls that name the student without a token check.
    PreferencesFirst,
};

// The student's identifier, the one way to tell it: the first value of the lookup's sources that is
// present and not empty, in its text form. An empty value names nobody, so it counts as absent.
struct StoredStudentId {
    std::optional<QString> id;
    // The identifier came from the login record, not from a preference of its own.
    bool fromRecord = false;
    // Why the stored login record could not be read, when it had to be and did not decode.
    QString recordProblem;

    static StoredStudentId read(StudentIdLookup lookup);
    // The step of both lookups that reads a login record in hand: its student_id.
    static std::optional<QString> ofRecord(const QJsonObject& record);
};
