#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One request the student sent, as the backend lists it: optional texts under the backend's keys,
// in their order, and the status comment, which may come as any JSON value and counts only as a
// text. The card picture is rewritten on reading into an address that shows the picture itself.
class SubmittedShowData {
public:
    // The backend's keys of the texts, in their order; "status_comment" follows them.
    static const QStringList& keys();

    // None, with the first field that broke its rule in `error`, when a text field holds another
    // kind of value; a missing key (or null) is none.
    static std::optional<SubmittedShowData> fromJson(const QJsonObject& json, QString* error = nullptr);
    // Every field under its key in the order above, null where there is none.
    QJsonObject toJson() const;

    // A share link of the file-sharing service (…/d/<file id>/…) as the service's direct-view
    // address of that file; any other value as it is.
    static std::optional<QString> convertDriveUrl(const std::optional<QString>& url);

    std::optional<QString> value(const QString& key) const;
    std::optional<QString> autoId() const { return value(QStringLiteral("auto_id")); }
    std::optional<QString> formId() const { return value(QStringLiteral("form_id")); }
    std::optional<QString> formName() const { return value(QStringLiteral("form_name")); }
    std::optional<QString> date() const { return value(QStringLiteral("date")); }
    std::optional<QString> status() const { return value(QStringLiteral("status")); }
    std::optional<QString> currentPicture() const { return value(QStringLiteral("current_picture")); }
    // The comment when the backend gave it as a text.
    std::optional<QString> statusComment() const;
    const QJsonValue& rawStatusComment() const { return m_statusComment; }

private:
    QList<std::optional<QString>> m_values = QList<std::optional<QString>>(keys().size());
    QJsonValue m_statusComment = QJsonValue(QJsonValue::Null);
};
