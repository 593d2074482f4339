/*
 * Declares a page that holds its review by value and hands out plain pointers to its parts; those
 * widgets are children of the page and end with it.
 */
#pragma once

#include <QWidget>

#include "core/models/answer_review_list_model.h"

class CollapsibleSection;
class QLabel;
class ReviewProgressLine;

// "Evaluation Details": a checked review with its homework, the student's answer (which can be
// copied) and the teacher's feedback.
class ReviewDetailPage final : public QWidget {
    Q_OBJECT
public:
    explicit ReviewDetailPage(const AnswerReviewListModel& review, QWidget* parent = nullptr);

    const AnswerReviewListModel& review() const { return m_review; }
    CollapsibleSection* questionSection() const { return m_question; }
    CollapsibleSection* submissionSection() const { return m_submission; }
    ReviewProgressLine* progressLine() const { return m_progress; }
    QLabel* feedbackLabel() const { return m_feedback; }
    QWidget* feedbackCard() const { return m_feedbackCard; }

private:
    void copySubmission();

    // A copy, because copySubmission() reads it on a click, long after the constructor's reference
    // may have ended. Holding it by value is why the model's header is included above.
    AnswerReviewListModel m_review;
    ReviewProgressLine* m_progress = nullptr;
    CollapsibleSection* m_question = nullptr;
    CollapsibleSection* m_submission = nullptr;
    QWidget* m_feedbackCard = nullptr;
    QLabel* m_feedback = nullptr;
};
