/*
 * Sends the review and keeps its button in step with the form. Changes in either text or in the
 * provider lead to refresh, which asks isSubmittable. A press starts submit, a coroutine that
 * waits for the upload, reports through the feedback callback and leaves the route on success.
 */
#include "presentation/screens/dashboard/pages/answer_review/widgets/submit_button.h"

#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "app/providers/answer_review_provider.h"
#include "platform/ui/navigator.h"
#include "platform/ui/route.h"
#include "platform/ui/text_editing_controller.h"
#include "presentation/widgets/custom_main_button.h"

using namespace Qt::StringLiterals;

SubmitButton::SubmitButton(AnswerReviewProvider& provider, platform::TextEditingController* title,
    platform::TextEditingController* answer, Feedback feedback, QWidget* parent)
    : QWidget(parent)
    , m_provider(provider)
    , m_title(title)
    , m_answer(answer)
    , m_feedback(std::move(feedback))
{
    setObjectName(u"submitButton"_s);
    CustomMainButton::Options options;
    options.label = u"SUBMIT REVIEW"_s;
    options.backgroundColor = AppColors::primaryColor;
    options.width = CustomMainButton::kFullWidth;
    options.fontSize = 9;
    // The returned task is dropped: a QCoro task starts at once and runs on without a holder.
    options.onPressed = [this] { submit(); };
    m_button = new CustomMainButton(options, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    connect(title, &platform::TextEditingController::changed, this, &SubmitButton::refresh);
    connect(answer, &platform::TextEditingController::changed, this, &SubmitButton::refresh);
    connect(&m_provider, &platform::ChangeNotifier::changed, this, &SubmitButton::refresh);
    refresh();
}

bool SubmitButton::isSubmittable() const
{
    // The controllers are held by QPointer, so each is checked for null before its text is read. A
    // running upload also blocks a second one.
    return m_provider.selectedCourse() && m_provider.selectedTeacher() && m_title && m_answer
        && !m_title->text().trimmed().isEmpty() && !m_answer->text().trimmed().isEmpty() && !m_provider.isUploading();
}

void SubmitButton::refresh()
{
    m_button->setText(m_provider.isUploading() ? u"SUBMITTING..."_s : u"SUBMIT REVIEW"_s);
    m_button->setDisabled(!isSubmittable());
}

QCoro::Task<> SubmitButton::submit()
{
    // The state is checked again at the press, as the button shows only what the last refresh
    // found.
    if (!isSubmittable())
        co_return;
    // The button can be destroyed during the wait, so the guard is taken before it and tested
    // before any member is used again.
    QPointer self(this);
    const QString answer = m_answer->text().trimmed();
    const QString title = m_title->text().trimmed();
    const ReviewUploadResult result = co_await m_provider.uploadReview(answer, title);
    if (!self) // the form was closed meanwhile: nobody to tell
        co_return;
    using Outcome = ReviewUploadResult::Outcome;
    switch (result.outcome) {
    case Outcome::Accepted: {
        // The message goes out first, because leaving the route may destroy this button and its
        // callback.
        m_feedback(u"Uploaded Successfully!"_s, false);
        platform::Navigator* navigator = platform::Navigator::of(this);
        platform::Route* route = navigator ? navigator->routeOf(this) : nullptr;
        // If another route lies on top, popping would close that one, so this form's route is
        // removed by itself. With no route found, nothing closes.
        if (route && navigator->isCurrent(route))
            navigator->pop();
        else if (route)
            navigator->removeRoute(route);
        break;
    }
    case Outcome::Refused:
        m_feedback(
            result.message.isEmpty() ? u"Server rejected the post. Try shortening the text."_s : result.message, true);
        break;
    case Outcome::ConnectionFailed:
        m_feedback(u"Connection Error: "_s + result.message, true);
        break;
    // A dropped upload gives no message and leaves the form open.
    case Outcome::Dropped:
        break;
    }
}
