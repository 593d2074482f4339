#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One examination report of the student, as the backend sends it: every field a text or absent.
class Exam {
public:
    // Fails when a field holds anything but a text or null (a number, a list).
    static std::optional<Exam> fromJson(const QJsonObject& json, QString* error = nullptr);
    QJsonObject toJson() const;

    const std::optional<QString>& examName() const { return m_examName; }
    const std::optional<QString>& examNumber() const { return m_examNumber; }
    const std::optional<QString>& termm() const { return m_termm; }
    const std::optional<QString>& yearr() const { return m_yearr; }
    const std::optional<QString>& releaseDate() const { return m_releaseDate; }
    const std::optional<QString>& urlToViewReport() const { return m_urlToViewReport; }

    bool operator==(const Exam&) const = default;

private:
    std::optional<QString> m_examName;
    std::optional<QString> m_examNumber;
    std::optional<QString> m_termm;
    std::optional<QString> m_yearr;
    std::optional<QString> m_releaseDate;
    std::optional<QString> m_urlToViewReport;
};
