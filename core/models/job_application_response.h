#pragma once

#include <QJsonObject>
#include <QString>

// The backend's answer to a job application.
class JobApplicationResponse {
public:
    static JobApplicationResponse fromJson(const QJsonObject& json);

    // The reply's `message` in its text form; empty when it has none.
    const QString& message() const { return m_message; }

private:
    QString m_message;
};
