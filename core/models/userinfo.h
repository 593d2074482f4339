#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// The student's details as the backend's user-information query gives them.
class Userinfo {
public:
    // Fails, naming the field, when a value is not of its key's kind (a text, or a boolean for
    // `validity`); `school_short_name` takes any value.
    static std::optional<Userinfo> fromJson(const QJsonObject& json, QString* error = nullptr);
    // All nineteen keys; null where there is no value.
    QJsonObject toJson() const;

    const std::optional<QString>& studentId() const { return m_studentId; }
    const std::optional<QString>& studentCode() const { return m_studentCode; }
    const std::optional<QString>& section() const { return m_section; }
    const std::optional<QString>& name() const { return m_name; }
    const std::optional<QString>& email() const { return m_email; }
    const std::optional<QString>& address() const { return m_address; }
    const std::optional<QString>& phone() const { return m_phone; }
    const std::optional<QString>& phoneFormatted() const { return m_phoneFormatted; }
    const std::optional<QString>& birthday() const { return m_birthday; }
    const std::optional<QString>& gender() const { return m_gender; }
    // Address of the student's photo.
    const std::optional<QString>& image() const { return m_image; }
    const std::optional<bool>& validity() const { return m_validity; }
    const std::optional<QString>& academicYear() const { return m_academicYear; }
    const std::optional<QString>& programmeName() const { return m_programmeName; }
    const std::optional<QString>& schoolName() const { return m_schoolName; }
    // As the backend sent it.
    const std::optional<QJsonValue>& schoolShortName() const { return m_schoolShortName; }
    const std::optional<QString>& schoolLogo() const { return m_schoolLogo; }
    const std::optional<QString>& studentQrcode() const { return m_studentQrcode; }
    // Address of the student's e-card.
    const std::optional<QString>& ecard() const { return m_ecard; }

    bool operator==(const Userinfo&) const = default;

private:
    std::optional<QString> m_studentId;
    std::optional<QString> m_studentCode;
    std::optional<QString> m_section;
    std::optional<QString> m_name;
    std::optional<QString> m_email;
    std::optional<QString> m_address;
    std::optional<QString> m_phone;
    std::optional<QString> m_phoneFormatted;
    std::optional<QString> m_birthday;
    std::optional<QString> m_gender;
    std::optional<QString> m_image;
    std::optional<bool> m_validity;
    std::optional<QString> m_academicYear;
    std::optional<QString> m_programmeName;
    std::optional<QString> m_schoolName;
    std::optional<QJsonValue> m_schoolShortName;
    std::optional<QString> m_schoolLogo;
    std::optional<QString> m_studentQrcode;
    std::optional<QString> m_ecard;
};
