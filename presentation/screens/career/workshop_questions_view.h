#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <tuple>

#include "core/models/workshop_content.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

// One test's questions, opened from the workshops sheet over the career page: the attempt
// counters, one answer control per question and the submit button. Answers go only while attempts
// remain and every question has an answer; a page starts with none.
class WorkshopQuestionsView final : public QWidget {
    Q_OBJECT
public:
    WorkshopQuestionsView(QString title, QString type, QString workshopId, QWidget* parent = nullptr);

    const QuizAnswers& answers() const { return m_answers; }
    QPushButton* submitButton() const { return m_submit; }
    // True when every question has an answer that is not blank.
    bool areAllQuestionsAttempted() const;
    bool hasShownNoAttemptsDialog() const { return m_noAttemptsDialogShown; }

    // Stores `answer` for the question and follows it in the submit button.
    void setAnswer(const QString& questionId, const QString& answer);

    // A rounded grey counter chip.
    static QLabel* buildChip(const QString& text, QWidget* parent);
    void showNoAttemptsDialog();
    QCoro::Task<> handleAnswerSubmission();

private:
    void refresh();
    void build();
    QWidget* buildQuestionCard(int number, const QuestionItem& question, bool enabled);
    QWidget* buildQuestionInputWidget(const QuestionItem& question, bool enabled, QWidget* parent);
    void updateSubmitButton();
    void onSubmitPressed();
    bool attemptsRemain() const;

    QString m_title;
    QString m_type;
    QString m_workshopId;
    QuizAnswers m_answers;
    bool m_noAttemptsDialogShown = false;

    QVBoxLayout* m_body = nullptr;
    QPushButton* m_submit = nullptr;
    // What the body shows now: loading, the error text, whether there is a record.
    std::optional<std::tuple<bool, QString, bool>> m_shown;
    // Shows a stored answer again in the controls of other questions of the same id.
    QList<std::pair<QString, std::function<void(const QString&)>>> m_controls;
};
