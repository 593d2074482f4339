#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One teacher evaluation form open to the student: its name and the address of its page.
class Evaluation {
public:
    // Fails when a field holds anything but a text or null.
    static std::optional<Evaluation> fromJson(const QJsonObject& json, QString* error = nullptr);
    QJsonObject toJson() const;

    const std::optional<QString>& formName() const { return m_formName; }
    const std::optional<QString>& urlToViewReport() const { return m_urlToViewReport; }

    bool operator==(const Evaluation&) const = default;

private:
    std::optional<QString> m_formName;
    std::optional<QString> m_urlToViewReport;
};
