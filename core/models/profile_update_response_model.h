#pragma once

#include <QJsonObject>
#include <QString>

// The backend's answer to a profile save.
class ProfileUpdateResponseModel {
public:
    // `status` and `message` in their text form (a number in digits); empty when absent.
    static ProfileUpdateResponseModel fromJson(const QJsonObject& json);

    const QString& status() const { return m_status; }
    const QString& message() const { return m_message; }
    // The backend took the profile: a status of "success" in any letter case, or 200.
    bool isSuccess() const;

private:
    QString m_status;
    QString m_message;
};
