#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One request form as the backend lists it: 24 optional texts under the backend's keys, in
// their order. Only the form's id and name are read by the app; the rest is kept so that the
// record goes back out as it came.
class ShowData {
public:
    // The backend's keys, misspellings included, in their order.
    static const QStringList& keys();

    // None, with the first field that broke its rule in `error`, when a value is neither a text
    // nor null; a missing key (or null) is none.
    static std::optional<ShowData> fromJson(const QJsonObject& json, QString* error = nullptr);
    // Every field under its key, null where there is none.
    QJsonObject toJson() const;

    std::optional<QString> value(const QString& key) const;
    const std::optional<QString>& formId() const { return m_values.at(1); }
    const std::optional<QString>& formName() const { return m_values.at(2); }

private:
    QList<std::optional<QString>> m_values = QList<std::optional<QString>>(keys().size());
};
