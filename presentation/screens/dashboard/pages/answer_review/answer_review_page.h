#pragma once

#include <QWidget>

class AnswerReviewProvider;
class CustomTextField;
class DropdownSection;
class MultilineTextField;
class QStackedWidget;
class SubmitButton;

namespace platform {
class CircularProgressIndicator;
class TextEditingController;
}

// "Answer Review": the form of a new review. The student picks a course and one of its teachers,
// writes a question title and a detailed answer, and submits; a good upload closes the form. The
// choices are loaded each time it opens.
class AnswerReviewPage final : public QWidget {
    Q_OBJECT
public:
    explicit AnswerReviewPage(QWidget* parent = nullptr);

    // A floating bar with `message`, on red for an error and on green otherwise.
    void showFeedback(const QString& message, bool isError = true);

    DropdownSection* dropdowns() const { return m_dropdowns; }
    SubmitButton* submitButton() const { return m_submit; }
    CustomTextField* titleField() const { return m_titleField; }
    MultilineTextField* answerField() const { return m_answerField; }
    platform::TextEditingController* titleController() const { return m_title; }
    platform::TextEditingController* answerController() const { return m_answer; }
    // Shown alone while the choices load.
    platform::CircularProgressIndicator* spinner() const { return m_spinner; }

private:
    QWidget* buildForm();
    void refresh();

    AnswerReviewProvider& m_provider;
    platform::TextEditingController* m_title = nullptr;
    platform::TextEditingController* m_answer = nullptr;
    QStackedWidget* m_stack = nullptr;
    platform::CircularProgressIndicator* m_spinner = nullptr;
    QWidget* m_form = nullptr;
    DropdownSection* m_dropdowns = nullptr;
    CustomTextField* m_titleField = nullptr;
    MultilineTextField* m_answerField = nullptr;
    SubmitButton* m_submit = nullptr;
};
