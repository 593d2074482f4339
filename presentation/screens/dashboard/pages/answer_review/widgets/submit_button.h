#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class AnswerReviewProvider;
class CustomMainButton;

namespace platform {
class TextEditingController;
}

// The review form's "SUBMIT REVIEW": enabled once a course and a teacher are chosen and the title
// and the answer hold more than white space, while no upload runs. A press sends both texts
// trimmed; the form then says how it went and closes after a good upload.
class SubmitButton final : public QWidget {
    Q_OBJECT
public:
    using Feedback = std::function<void(const QString& message, bool isError)>;

    SubmitButton(AnswerReviewProvider& provider, platform::TextEditingController* title,
        platform::TextEditingController* answer, Feedback feedback, QWidget* parent = nullptr);

    CustomMainButton* button() const { return m_button; }
    bool isSubmittable() const;

private:
    void refresh();
    QCoro::Task<> submit();

    AnswerReviewProvider& m_provider;
    QPointer<platform::TextEditingController> m_title;
    QPointer<platform::TextEditingController> m_answer;
    Feedback m_feedback;
    CustomMainButton* m_button = nullptr;
};
