#pragma once

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

enum class CareerItemType {
    event,
    workshop,
};

// One entry of the career calendar: an event or a workshop.
class CareerEventItem {
public:
    // Fails when a text field holds another kind of value or the entry is not an object.
    static std::optional<CareerEventItem> fromJson(const QJsonObject& json, QString* error = nullptr);

    const QString& title() const { return m_title; }
    // As the reply wrote it.
    const QString& date() const { return m_date; }
    const QString& time() const { return m_time; }
    const QString& detail() const { return m_detail; }
    const QString& statusFlag() const { return m_statusFlag; }
    const QString& googleLink() const { return m_googleLink; }
    // 1 when the meeting link is to be offered; 0 when the reply has no number here.
    qint64 googleLinkFlag() const { return m_googleLinkFlag; }
    CareerItemType type() const { return m_type; }

    // The calendar day of the date text, an ISO 8601 date or date and time: the day as written
    // when the text names no zone, the UTC day when it ends in "Z" or an offset. None when the
    // text is not such a date.
    std::optional<QDate> parsedDate() const;

private:
    QString m_title;
    QString m_date;
    QString m_time;
    QString m_detail;
    QString m_statusFlag;
    QString m_googleLink;
    qint64 m_googleLinkFlag = 0;
    CareerItemType m_type = CareerItemType::event;
};

// The reply of the career events query.
class CareerEventsResponse {
public:
    // The items come from "data" when it is a list, else from "events" when that is one, else there
    // are none. Fails on a value of the wrong kind (a text `status`, an item that does not read).
    static std::optional<CareerEventsResponse> fromJson(const QJsonObject& json, QString* error = nullptr);

    const QList<CareerEventItem>& items() const { return m_items; }

private:
    QList<CareerEventItem> m_items;
};
