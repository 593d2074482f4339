#pragma once

#include <QList>
#include <QWidget>

#include <QCoroTask>

class AnswerReviewListModel;
class AnswerReviewListProvider;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class ReviewCard;

namespace platform {
class CircularProgressIndicator;
class FloatingActionButton;
class RefreshIndicator;
}

// "Homework Reviews" ("/answerReview"): the reviews the student submitted, fetched on every visit.
// A checked review opens with the teacher's feedback; a pending one says it is pending. The
// floating button opens the form for a new review. F5 or the title bar's button refresh: while a
// list is shown it stays under the refresh indicator, and a failed refresh keeps it and says why.
class AnswerReviewListPage final : public QWidget {
    Q_OBJECT
public:
    explicit AnswerReviewListPage(QWidget* parent = nullptr);

    // Fetches the list once the current frame is drawn.
    void loadData();

    QPushButton* refreshButton() const { return m_refreshButton; }
    platform::FloatingActionButton* createButton() const { return m_createButton; }
    platform::RefreshIndicator* refreshIndicator() const { return m_indicator; }
    // What the body shows: the spinner, the message or the list.
    QWidget* shownBody() const;
    QLabel* messageLabel() const { return m_message; }
    QList<ReviewCard*> cards() const { return m_cards; }

private:
    void refresh();
    void startFetch();
    void showList();
    void openReview(const AnswerReviewListModel& review);
    void openForm();

    AnswerReviewListProvider& m_provider;
    QPushButton* m_refreshButton = nullptr;
    QStackedWidget* m_body = nullptr;
    platform::CircularProgressIndicator* m_spinner = nullptr;
    QLabel* m_message = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_column = nullptr;
    QList<ReviewCard*> m_cards;
    platform::RefreshIndicator* m_indicator = nullptr;
    platform::FloatingActionButton* m_createButton = nullptr;
    // A list is on screen: a refresh keeps it there while it runs, and after it fails.
    bool m_listShown = false;
    bool m_wasLoading = false;
};
