#pragma once

#include "core/models/answer_review_list_model.h"
#include "platform/widgets/painted_button.h"

class QLabel;

// One submitted review in the review list: a badge with the homework's first letter, the homework
// and its submission date, and whether the teacher has checked it. Pressing it is the list's to
// answer.
class ReviewCard final : public platform::PaintedButton {
    Q_OBJECT
public:
    explicit ReviewCard(const AnswerReviewListModel& review, QWidget* parent = nullptr);

    const AnswerReviewListModel& review() const { return m_review; }
    QString badgeLetter() const;
    // The homework as the card names it, before any cut.
    QString titleText() const { return m_title; }
    QString statusText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyStyles();
    void elideTitle();

    AnswerReviewListModel m_review;
    QString m_title;
    QLabel* m_badge = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_date = nullptr;
    QLabel* m_status = nullptr;
};
