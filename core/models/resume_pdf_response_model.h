#pragma once

#include <QJsonObject>
#include <QString>

// The backend's answer to a resume PDF upload.
class ResumePdfResponseModel {
public:
    // `status` and `message` in their text form (a number in digits); empty when absent.
    static ResumePdfResponseModel fromJson(const QJsonObject& json);

    const QString& status() const { return m_status; }
    const QString& message() const { return m_message; }
    // The backend took the file: a status of "success" or "ok" in any letter case, or 200.
    bool isSuccess() const;

private:
    QString m_status;
    QString m_message;
};
