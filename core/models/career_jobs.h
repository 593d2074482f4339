#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One job of the job board. Every field has a value: what the reply left out reads as its
// default.
class CareerJobItem {
public:
    // Fails when a field that is a text in the reply holds another kind of value.
    static std::optional<CareerJobItem> fromJson(const QJsonObject& json, QString* error = nullptr);

    // 0 when the reply has no number for it.
    qint64 id() const { return m_id; }
    const QString& title() const { return m_title; }
    const QString& companyName() const { return m_companyName; }
    // Untrimmed, as the reply wrote it.
    const QString& salary() const { return m_salary; }
    const QString& jobType() const { return m_jobType; }
    const QString& applyBy() const { return m_applyBy; }
    const QString& jobDescription() const { return m_jobDescription; }
    const QString& jobResponsibilities() const { return m_jobResponsibilities; }
    // As the reply wrote it; the views compare it trimmed and in lower case.
    const QString& status() const { return m_status; }
    // 1 when the backend knows of the student's application.
    qint64 applied() const { return m_applied; }
    const QString& industryName() const { return m_industryName; }
    const QString& location() const { return m_location; }

private:
    qint64 m_id = 0;
    QString m_title;
    QString m_companyName;
    QString m_salary;
    QString m_jobType;
    QString m_applyBy;
    QString m_jobDescription;
    QString m_jobResponsibilities;
    QString m_status;
    qint64 m_applied = 0;
    QString m_industryName;
    QString m_location;
};

// The reply of the job list query.
class CareerJobsResponse {
public:
    // The jobs come from "jobs" when it is a list, else from "data" when that is one, else there
    // are none. Fails when a job does not read or `message` is not a text.
    static std::optional<CareerJobsResponse> fromJson(const QJsonObject& json, QString* error = nullptr);

    const QList<CareerJobItem>& jobs() const { return m_jobs; }

private:
    QList<CareerJobItem> m_jobs;
};
