#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The overall marks of one workshop.
class OverallTotal {
public:
    // Fails when `total` or `obtained` holds something other than an integer.
    static std::optional<OverallTotal> fromJson(const QJsonObject& json, QString* error = nullptr);

    qint64 total() const { return m_total; }
    qint64 obtained() const { return m_obtained; }

private:
    qint64 m_total = 0;
    qint64 m_obtained = 0;
};

// One test of a workshop. Only how many a workshop has matters, so nothing of it is kept; its
// values must still be of their kinds.
class TestType {
public:
    static std::optional<TestType> fromJson(const QJsonObject& json, QString* error = nullptr);
};

// The student's scores in one workshop.
class Workshop {
public:
    // Fails on a value of the wrong kind, an `overall` that is not an object included.
    static std::optional<Workshop> fromJson(const QJsonObject& json, QString* error = nullptr);

    const QString& title() const { return m_title; }
    // None when the reply has no overall marks for the workshop.
    const std::optional<OverallTotal>& overallTotal() const { return m_overallTotal; }
    const QList<TestType>& testTypes() const { return m_testTypes; }

    // The obtained marks over the total marks of the workshops that have overall marks, from 0 to
    // 1; 0 when those totals add up to nothing.
    static double overallProgress(const QList<Workshop>& workshops);

private:
    QString m_title;
    std::optional<OverallTotal> m_overallTotal;
    QList<TestType> m_testTypes;
};

// The reply of the workshop scores query.
class WorkshopScoresResponse {
public:
    // Fails on a value of the wrong kind anywhere in the reply (a text `status`, say).
    static std::optional<WorkshopScoresResponse> fromJson(const QJsonObject& json, QString* error = nullptr);

    // Empty when the reply has no score list.
    const QList<Workshop>& workshopScores() const { return m_workshopScores; }

private:
    QList<Workshop> m_workshopScores;
};
