#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One video category of the gallery; each text is empty when the backend sent none.
class VleVideoItem {
public:
    // Fails when a text field other than `codee` holds another kind of value.
    static std::optional<VleVideoItem> fromJson(const QJsonObject& json, QString* error = nullptr);
    QJsonObject toJson() const;

    // Category code the gallery asks the category's videos with.
    const QString& codee() const { return m_codee; }
    const QString& cateName() const { return m_cateName; }
    const QString& imageLink() const { return m_imageLink; }
    const QString& videoLink() const { return m_videoLink; }
    const QString& description() const { return m_description; }

    bool operator==(const VleVideoItem&) const = default;

private:
    QString m_codee;
    QString m_cateName;
    QString m_imageLink;
    QString m_videoLink;
    QString m_description;
};

// The video categories of the dashboard record.
class VleVideo {
public:
    // Every element must be an object that reads as a VleVideoItem.
    static std::optional<VleVideo> fromList(const QJsonArray& list, QString* error = nullptr);
    // { "get_vlevideo": [...] }
    QJsonObject toJson() const;

    const QList<VleVideoItem>& getVlevideo() const { return m_getVlevideo; }

    bool operator==(const VleVideo&) const = default;

private:
    QList<VleVideoItem> m_getVlevideo;
};
