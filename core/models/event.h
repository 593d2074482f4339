#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One event of the events page, as the backend sends it. The accessor names match those of the
// dashboard's events (NoticesEvents), so that the event details page takes either.
class Event {
public:
    // Fails when a field holds anything but a text or null (an `id` sent as a number too).
    static std::optional<Event> fromJson(const QJsonObject& json, QString* error = nullptr);
    QJsonObject toJson() const;

    const std::optional<QString>& title() const { return m_title; }
    const std::optional<QString>& description() const { return m_description; }
    const std::optional<QString>& date() const { return m_date; }
    const std::optional<QString>& time() const { return m_time; }
    const std::optional<QString>& location() const { return m_location; }
    const std::optional<QString>& imageUrl() const { return m_imageUrl; }
    const std::optional<QString>& id() const { return m_id; }
    const std::optional<QString>& registerLink() const { return m_registerLink; }

    bool operator==(const Event&) const = default;

private:
    std::optional<QString> m_title;
    std::optional<QString> m_description;
    std::optional<QString> m_date;
    std::optional<QString> m_time;
    std::optional<QString> m_location;
    std::optional<QString> m_imageUrl;
    std::optional<QString> m_id;
    std::optional<QString> m_registerLink;
};
