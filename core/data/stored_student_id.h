#pragma once

#include <QString>

#include <optional>

// The student's identifier for the calls that name the student without a token check: the first
// of the "student_id" preference, the "student_code" preference, and the stored login record's
// student_id, then its student_code (in their text form) that is present and not empty. An empty
// value names nobody, so it counts as absent.
struct StoredStudentId {
    std::optional<QString> id;
    // The identifier came from the login record, not from a preference of its own.
    bool fromRecord = false;
    // Why the stored login record could not be read, when it had to be and did not decode.
    QString recordProblem;

    static StoredStudentId read();
};
