#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One test of a test type and whether the student has handed it in.
class TestTitleItem {
public:
    static TestTitleItem fromJson(const QJsonObject& json);

    const QString& title() const { return m_title; }
    const QString& submissionStatus() const { return m_submissionStatus; }
    // "yes" in any letter case.
    bool isSubmitted() const;

private:
    QString m_title;
    QString m_submissionStatus;
};

// A kind of test of a workshop ("Pre-assessment", say) with its tests.
class TestTypeItem {
public:
    static TestTypeItem fromJson(const QJsonObject& json);

    const QString& type() const { return m_type; }
    const QString& attendance() const { return m_attendance; }
    const QList<TestTitleItem>& titles() const { return m_titles; }

private:
    QString m_type;
    QString m_attendance;
    QList<TestTitleItem> m_titles;
};

// One workshop the student takes part in. Every text is the value's text form (empty when
// missing); the remaining attempts are 0 unless the value is an integer or a text holding one.
class WorkshopItem {
public:
    static WorkshopItem fromJson(const QJsonObject& json);

    const QString& id() const { return m_id; }
    const QString& title() const { return m_title; }
    const QString& date() const { return m_date; }
    const QString& city() const { return m_city; }
    const QString& campus() const { return m_campus; }
    qint64 remainingAttempts() const { return m_remainingAttempts; }
    const QList<TestTypeItem>& testTypes() const { return m_testTypes; }

private:
    QString m_id;
    QString m_title;
    QString m_date;
    QString m_city;
    QString m_campus;
    qint64 m_remainingAttempts = 0;
    QList<TestTypeItem> m_testTypes;
};

// The reply of the workshop list. Elements of a list that are not objects are skipped.
class WorkshopResponse {
public:
    // Fails when `data` is there but not an object, or `data.workshops` is there but not a list.
    static std::optional<WorkshopResponse> fromJson(const QJsonObject& json, QString* error = nullptr);

    // Empty when the reply has no `data` or no list.
    const QList<WorkshopItem>& workshops() const { return m_workshops; }

private:
    QList<WorkshopItem> m_workshops;
};

// One question of a test.
class QuestionItem {
public:
    static QuestionItem fromJson(const QJsonObject& json);

    // How the question is answered, from its kind.
    enum class Input { Choice, DropDown, Text };

    const QString& id() const { return m_id; }
    const QString& title() const { return m_title; }
    const QString& quesType() const { return m_quesType; }
    const QStringList& options() const { return m_options; }
    // "mcqs" (any letter case) a choice of one option, "drp" a drop-down, anything else free text.
    Input input() const;

private:
    QString m_id;
    QString m_title;
    QString m_quesType;
    QStringList m_options;
};

// A test's questions and the student's attempt counters, from the reply's `data`.
class WorkshopQuestionsData {
public:
    static WorkshopQuestionsData fromJson(const QJsonObject& json);

    const QString& workshopTitle() const { return m_workshopTitle; }
    const QString& instruction() const { return m_instruction; }
    qint64 totalAttempts() const { return m_totalAttempts; }
    qint64 usedAttempts() const { return m_usedAttempts; }
    qint64 remainingAttempts() const { return m_remainingAttempts; }
    bool hasAttemptsLeft() const { return m_remainingAttempts > 0; }
    const QList<QuestionItem>& questions() const { return m_questions; }

private:
    QString m_workshopTitle;
    QString m_instruction;
    qint64 m_totalAttempts = 0;
    qint64 m_usedAttempts = 0;
    qint64 m_remainingAttempts = 0;
    QList<QuestionItem> m_questions;
};

// The backend's answer to a quiz submission.
class QuizSubmissionModel {
public:
    static QuizSubmissionModel fromJson(const QJsonObject& json);

    // An integer, or a text holding one; 0 otherwise.
    qint64 status() const { return m_status; }
    const QString& message() const { return m_message; }

private:
    qint64 m_status = 0;
    QString m_message;
};

// The answers of one test, in the order their questions were first answered: a changed answer
// keeps its place, as the backend pairs the i-th question id with the i-th answer.
class QuizAnswers {
public:
    void set(const QString& questionId, const QString& answer);
    std::optional<QString> value(const QString& questionId) const;
    const QList<QPair<QString, QString>>& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    QList<QPair<QString, QString>> m_entries;
};
