#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// What a provider's request sends for the signed-in student: the stored token and the stored login
// record. Read anew at every fetch; none while signed out, when nothing is to be asked for.
struct StoredCredentials {
    QJsonObject record;
    QString token;

    // The login record's student_id in the form the backend expects: its text form, the empty text
    // when the record has none.
    QString studentId() const;

    static std::optional<StoredCredentials> read();
};
