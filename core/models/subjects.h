#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One subject the student is enrolled in.
class Subjects {
public:
    // Fails when a field holds anything but a text or null.
    static std::optional<Subjects> fromJson(const QJsonObject& json, QString* error = nullptr);
    QJsonObject toJson() const;

    const std::optional<QString>& classId() const { return m_classId; }
    const std::optional<QString>& subjectName() const { return m_subjectName; }
    const std::optional<QString>& sectionName() const { return m_sectionName; }
    const std::optional<QString>& branchCode() const { return m_branchCode; }

    bool operator==(const Subjects&) const = default;

private:
    std::optional<QString> m_classId;
    std::optional<QString> m_subjectName;
    std::optional<QString> m_sectionName;
    std::optional<QString> m_branchCode;
};
