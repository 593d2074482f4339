#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One fee voucher (challan) of the student, as the backend sends it: every field a text or absent.
class Fee {
public:
    // Fails when a field holds anything but a text or null (an amount sent as a number too).
    static std::optional<Fee> fromJson(const QJsonObject& json, QString* error = nullptr);
    QJsonObject toJson() const;

    const std::optional<QString>& challanNo() const { return m_challanNo; }
    const std::optional<QString>& voucherYear() const { return m_voucherYear; }
    // The backend spells the key "installent".
    const std::optional<QString>& installent() const { return m_installent; }
    const std::optional<QString>& amount() const { return m_amount; }
    const std::optional<QString>& issueDate() const { return m_issueDate; }
    const std::optional<QString>& dueDate() const { return m_dueDate; }
    const std::optional<QString>& voucherUrl() const { return m_voucherUrl; }

    bool operator==(const Fee&) const = default;

private:
    std::optional<QString> m_challanNo;
    std::optional<QString> m_voucherYear;
    std::optional<QString> m_installent;
    std::optional<QString> m_amount;
    std::optional<QString> m_issueDate;
    std::optional<QString> m_dueDate;
    std::optional<QString> m_voucherUrl;
};
