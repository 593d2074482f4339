/*
 * Shows the text of a tutorial step and holds the callbacks for leaving or continuing the
 * tutorial; a separate static method gives the overlay's box and its two buttons their matching
 * look.
 */
#include "presentation/screens/dashboard/coach_mark_desc.h"

#include <QPushButton>

#include "app/constants/app_colors.h"
#include "platform/widgets/coach_mark_overlay.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

CoachMarkDesc::CoachMarkDesc(
    const QString& text, std::function<void()> onSkip, std::function<void()> onNext, QWidget* parent)
    : QLabel(text, parent)
    , m_onSkip(std::move(onSkip))
    , m_onNext(std::move(onNext))
{
    setObjectName(u"coachMarkDesc"_s);
    setWordWrap(true);
    platform::applyScaledStyle(this, [] { return CustomTextWidget::headingTextBold(Qt::black, 10); });
}

void CoachMarkDesc::skip() const
{
    // The callback may be left empty: calling an empty std::function would throw
    // std::bad_function_call.
    if (m_onSkip)
        m_onSkip();
}

void CoachMarkDesc::next() const
{
    if (m_onNext)
        m_onNext();
}

void CoachMarkDesc::styleTutorial(platform::CoachMarkOverlay& tutorial)
{
    tutorial.setBoxColor(AppColors::white);
    tutorial.setBoxRadius(10);
    tutorial.setSkipText(u"Skip"_s);
    tutorial.setNextText(u"Next"_s);
    for (QPushButton* button : { tutorial.skipButton(), tutorial.nextButton() }) {
        platform::applyScaledStyle(button, [] { return CustomTextWidget::headingTextBold(Qt::black, 10); });
        // Qt style sheets count an alpha of 18 out of 255, so hover and focus add a dark tint of
        // about 7 percent. With the border removed, this tint is what marks the focused button.
        button->setStyleSheet(
            u"QPushButton { border: none; padding: 4px 8px; color: black; background: transparent; }"
            "QPushButton:hover, QPushButton:focus { background: rgba(0, 0, 0, 18); border-radius: 6px; }"_s);
    }
}
