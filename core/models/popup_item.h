#pragma once

#include <QJsonObject>
#include <QString>

// One dashboard popup. Every field holds a value: texts are trimmed and empty when the backend
// sent none, so reading a popup cannot fail.
class PopupItem {
public:
    static PopupItem fromJson(const QJsonObject& json);
    // Writes `active_status` as a boolean.
    QJsonObject toJson() const;

    const QString& id() const { return m_id; }
    // Lower case: "form", "video" or "image".
    const QString& popupType() const { return m_popupType; }
    // The form address, the video link or the image address.
    const QString& popDes() const { return m_popDes; }
    // True when the backend sent no status or exactly "1".
    bool isActive() const { return m_active; }
    const QString& showActiveStatus() const { return m_showActiveStatus; }
    const QString& title() const { return m_title; }
    // The address a video or image popup opens as a form.
    const QString& formLink() const { return m_formLink; }

    bool operator==(const PopupItem&) const = default;

private:
    QString m_id;
    QString m_popupType;
    QString m_popDes;
    bool m_active = true;
    QString m_showActiveStatus;
    QString m_title;
    QString m_formLink;
};
