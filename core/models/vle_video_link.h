#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One video of a gallery category. Each field is none when the backend sent none (or null).
class VleVideoLink {
public:
    // Fails when a field holds anything but a text (or null).
    static std::optional<VleVideoLink> fromJson(const QJsonObject& json, QString* error = nullptr);
    // The five keys, null where a field is none.
    QJsonObject toJson() const;

    // The video's title.
    const std::optional<QString>& cateName() const { return m_cateName; }
    // The video's address: a YouTube or a Vimeo link.
    const std::optional<QString>& videoLink() const { return m_videoLink; }
    // The thumbnail's address.
    const std::optional<QString>& imageLink() const { return m_imageLink; }
    // Which player: "youtube" for YouTube, anything else for Vimeo.
    const std::optional<QString>& videoType() const { return m_videoType; }
    const std::optional<QString>& description() const { return m_description; }

    // The title as the cards and the player page show it: "No Title" for none or an empty one.
    QString displayTitle() const;

    bool operator==(const VleVideoLink&) const = default;

private:
    std::optional<QString> m_cateName;
    std::optional<QString> m_videoLink;
    std::optional<QString> m_imageLink;
    std::optional<QString> m_videoType;
    std::optional<QString> m_description;
};
