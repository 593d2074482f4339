#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One notification of the student's, as the backend sends it.
class Notifications {
public:
    // Fails when a text field holds anything but a text or null, or a flag anything but a boolean
    // or null.
    static std::optional<Notifications> fromJson(const QJsonObject& json, QString* error = nullptr);
    QJsonObject toJson() const;

    const std::optional<QString>& title() const { return m_title; }
    const std::optional<QString>& body() const { return m_body; }
    const std::optional<QString>& autoId() const { return m_autoId; }
    std::optional<bool> isRead() const { return m_isRead; }
    const std::optional<QString>& date() const { return m_date; }
    const std::optional<QString>& imageUrl() const { return m_imageUrl; }
    std::optional<bool> sendStatus() const { return m_sendStatus; }

    bool operator==(const Notifications&) const = default;

private:
    std::optional<QString> m_title;
    std::optional<QString> m_body;
    std::optional<QString> m_autoId;
    std::optional<bool> m_isRead;
    std::optional<QString> m_date;
    std::optional<QString> m_imageUrl;
    std::optional<bool> m_sendStatus;
};
