#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One review the student submitted, as the review list gives it. Every key may be absent or null;
// a key present with a value of another kind fails the whole review.
class AnswerReviewListModel {
public:
    static std::optional<AnswerReviewListModel> fromJson(const QJsonObject& json, QString* error = nullptr);

    // The homework title or question.
    const std::optional<QString>& nameHomewrk() const { return m_nameHomewrk; }
    // The student's answer.
    const std::optional<QString>& des() const { return m_des; }
    const std::optional<QString>& teacherCmnt() const { return m_teacherCmnt; }
    const std::optional<qint64>& checkStatus() const { return m_checkStatus; }
    // The submission date as the backend wrote it.
    const std::optional<QString>& genDatee() const { return m_genDatee; }

    // The teacher has checked it: check_status 1. Anything else is pending.
    bool isChecked() const { return m_checkStatus == 1; }

    bool operator==(const AnswerReviewListModel&) const = default;

private:
    std::optional<QString> m_nameHomewrk;
    std::optional<QString> m_des;
    std::optional<QString> m_teacherCmnt;
    std::optional<qint64> m_checkStatus;
    std::optional<QString> m_genDatee;
};
