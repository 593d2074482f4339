/*
 * Shows the introductory pages in a reveal carousel and hands over to the login screen. The
 * constructor builds one PageCard per model and pairs it with that model's background colour; the
 * cards' Skip signals and the carousel's finish signal are the two ways out. Both lead to
 * replaceByLogin(), but finish() goes through the preferences first and leaves the opening to a
 * callback.
 */
#include "presentation/screens/onboarding/on_boarding_screen.h"

#include <QAbstractButton>
#include <QPointer>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/routes/app_routes.h"
#include "core/data/shared_preferences_provider.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/widgets/page_reveal_carousel.h"
#include "presentation/screens/onboarding/page_card.h"

using namespace Qt::StringLiterals;

namespace {

// Replacing takes the screen out of the navigator's stack, so going back from the login does not
// return to it. Without a navigator nothing happens.
void replaceByLogin(QWidget* screen)
{
    if (platform::Navigator* nav = platform::Navigator::of(screen))
        nav->pushReplacementNamed(AppRoutes::login);
}

}

OnBoardingScreen::OnBoardingScreen(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"onBoardingScreen"_s);
    m_pages = {
        OnBoardingModel(u"Track your attendance easily with our Student Application. Use this feature to review your "
                        u"daily presence in class."_s,
            u"Attendance"_s, u"assets/animations/animationTwo.json"_s, AppColors::white, AppColors::mirage),
        OnBoardingModel(u"Effortlessly make inquiries and communicate with instructors through our Student "
                        u"Application. Stay informed and get timely responses to your questions."_s,
            u"Inquiry"_s, u"assets/animations/animationOne.json"_s, AppColors::mediumPurple, AppColors::white),
        OnBoardingModel(u"Check and organize your class schedule effortlessly with our Student Application. Access "
                        u"your timetable anytime to stay on track."_s,
            u"Timetable"_s, u"assets/animations/onBoardingTimeTable.json"_s, AppColors::rawSienna, AppColors::mirage),
    };

    m_carousel = new platform::PageRevealCarousel(this);
    m_carousel->setObjectName(u"onBoardingCarousel"_s);
    QList<platform::PageRevealCarousel::Page> pages;
    const QList<QColor> backgrounds = colors();
    // colors() walks m_pages in order, so one index matches a card to its colour.
    for (int i = 0; i < m_pages.size(); ++i) {
        auto* card = new PageCard(m_pages[i]);
        connect(card, &PageCard::skipPressed, this, &OnBoardingScreen::skip);
        pages.append({ card, backgrounds[i] });
    }
    m_carousel->setPages(pages);
    m_carousel->nextButton()->setToolTip(u"Next"_s);
    connect(m_carousel, &platform::PageRevealCarousel::finishRequested, this, [this] { finish(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_carousel);
}

QList<QColor> OnBoardingScreen::colors() const
{
    QList<QColor> result;
    for (const OnBoardingModel& page : m_pages)
        result.append(page.backgroundColor());
    return result;
}

QCoro::Task<> OnBoardingScreen::finish()
{
    QPointer<OnBoardingScreen> self(this);
    // The callback checks its own QPointer, because the screen may be destroyed while the save is
    // pending.
    const std::function<void()> openLogin = [self] {
        if (self)
            replaceByLogin(self);
    };
    // The callback stays alive through the wait as a local of this coroutine; calling it is left
    // to saveIsViewed().
    QCoro::Task<> saving = AppProvider::registry().of<SharedPreferencesProvider>().saveIsViewed(openLogin);
    co_await std::move(saving);
}

void OnBoardingScreen::skip()
{
    replaceByLogin(this);
}
