#pragma once

#include <QString>

#include <optional>

// What the answer-review requests are sent with: the stored token and the student's identifier.
// The identifier is the first of the "student_id" preference, the "student_code" preference, and
// the stored login record's student_id, then its student_code (in their text form) that is
// present and not empty. The token never goes to a log.
struct ReviewCredentials {
    std::optional<QString> token;
    std::optional<QString> sId;
    // Why the stored login record could not be read, when it had to be and did not decode;
    // sId is then what the preferences gave.
    QString recordProblem;

    bool complete() const { return token && sId; }

    static ReviewCredentials read();
};
