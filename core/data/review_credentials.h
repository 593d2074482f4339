#pragma once

#include <QString>

#include <optional>

// What the answer-review requests are sent with: the stored token and the student's identifier
// (StoredStudentId). The token never goes to a log.
struct ReviewCredentials {
    std::optional<QString> token;
    std::optional<QString> sId;
    // Why the stored login record could not be read, when it had to be and did not decode;
    // sId is then what the preferences gave.
    QString recordProblem;

    bool complete() const { return token && sId; }

    static ReviewCredentials read();
};
