#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One notice of the noticeboard, as the backend sends it.
class Noticeboard {
public:
    // Fails when a field holds anything but a text or null.
    static std::optional<Noticeboard> fromJson(const QJsonObject& json, QString* error = nullptr);
    QJsonObject toJson() const;

    const std::optional<QString>& title() const { return m_title; }
    const std::optional<QString>& body() const { return m_body; }
    const std::optional<QString>& date() const { return m_date; }
    const std::optional<QString>& expiryDate() const { return m_expiryDate; }
    const std::optional<QString>& imageUrl() const { return m_imageUrl; }

    bool operator==(const Noticeboard&) const = default;

private:
    std::optional<QString> m_title;
    std::optional<QString> m_body;
    std::optional<QString> m_date;
    std::optional<QString> m_expiryDate;
    std::optional<QString> m_imageUrl;
};
