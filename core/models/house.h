#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The student's house.
class House {
public:
    // Fails when a text field other than `house_points` holds another kind of value.
    static std::optional<House> fromJson(const QJsonObject& json, QString* error = nullptr);
    QJsonObject toJson() const;

    const std::optional<QString>& houseName() const { return m_houseName; }
    // Address of the house's picture.
    const std::optional<QString>& housePic() const { return m_housePic; }
    const std::optional<QString>& houseColor() const { return m_houseColor; }
    const std::optional<QString>& tagLine() const { return m_tagLine; }
    const std::optional<QString>& housePoints() const { return m_housePoints; }

    bool operator==(const House&) const = default;

private:
    std::optional<QString> m_houseName;
    std::optional<QString> m_housePic;
    std::optional<QString> m_houseColor;
    std::optional<QString> m_tagLine;
    std::optional<QString> m_housePoints;
};
