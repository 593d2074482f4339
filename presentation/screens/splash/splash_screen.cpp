/*
 * Builds the welcome page and, on a press of its button, works out the next route from two stored
 * flags. The constructor stacks logo, texts, gaps and button in one column inside a
 * CenteredScrollColumn. The button's handler starts checkLoginState(), a coroutine that awaits the
 * flags, passes them to nextRoute() and replaces the splash route. The texts are FixedText labels,
 * which remember their heights between layout passes.
 */
#include "presentation/screens/splash/splash_screen.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <map>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/routes/app_routes.h"
#include "core/data/shared_preferences_provider.h"
#include "platform/ui/navigator.h"
#include "platform/ui/positioned.h"
#include "platform/ui/provider_registry.h"
#include "presentation/widgets/centered_scroll_column.h"
#include "presentation/widgets/custom_main_button.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/exit_on_back.h"
#include "presentation/widgets/global_svg_widget.h"

using namespace Qt::StringLiterals;

namespace {

// A word-wrapped text that is set once: its height for each width is laid out once. The layouts
// around the splash ask for it over and over while the first frame is made, and a label lays its
// text out again at every ask. What else changes the height (font, style, margins) starts afresh.
class FixedText final : public QLabel {
public:
    using QLabel::QLabel;
    // A first ask for 340 pixels lays the text out and stores the height; later asks for 340
    // return the stored one. setText() does not empty the store, so the text must stay the one
    // given at construction.
    int heightForWidth(int width) const override
    {
        if (const auto known = m_heights.find(width); known != m_heights.end())
            return known->second;
        const int height = QLabel::heightForWidth(width);
        m_heights.emplace(width, height);
        return height;
    }

protected:
    // Qt reports changed contents margins to event(), not to changeEvent(), so both hooks are
    // needed: without this one, heights measured with the old margins would still be returned.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ContentsRectChange)
            m_heights.clear();
        return QLabel::event(event);
    }
    void changeEvent(QEvent* event) override
    {
        // Emptied before the base class acts on the change, so that a height asked for meanwhile
        // is measured afresh.
        m_heights.clear();
        QLabel::changeEvent(event);
    }

private:
    mutable std::map<int, int> m_heights;
};

// The style is made again whenever the window's scaling changes: the screen is built before the
// window has its size.
QLabel* centredText(const QString& text, std::function<platform::TextStyle()> style, const QString& name)
{
    auto* label = new FixedText(text);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    platform::applyScaledStyle(label, std::move(style));
    return label;
}

}

SplashScreen::SplashScreen(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"splashScreen"_s);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, AppColors::primaryColor);
    setPalette(p);

    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto* logo = GlobalSvgWidget::svgImages(u"assets/svgs/velmora_logo_white.svg"_s);
    logo->setObjectName(u"splashLogo"_s);
    rows->addWidget(logo, 0, Qt::AlignHCenter);
    // A tenth of the window's height, 80 pixels of 800, before getResponsiveDimension() adjusts
    // it.
    rows->addWidget(new WindowGap(0.10, true));
    // The texts get no alignment in the layout, so they take the column's full width and wrap at
    // it; logo and button keep their own width.
    rows->addWidget(centredText(
        u"Welcome to the online Velmora app"_s, [] { return CustomTextWidget::headingTextBold(AppColors::textColor); },
        u"splashHeading"_s));
    rows->addWidget(new WindowGap(0.02, true));
    rows->addWidget(centredText(
        u"Welcome to the online Velmora app, your gateway to academic excellence and seamless "
        u"student life. Access resources, connect with peers, and stay organized with ease."_s,
        [] { return CustomTextWidget::bodyTextNormal(AppColors::textColor); }, u"splashText"_s));
    rows->addWidget(new WindowGap(0.10, true));

    CustomMainButton::Options button;
    button.label = u"GET STARTED"_s;
    button.backgroundColor = AppColors::white;
    button.foregroundColor = AppColors::primaryColor;
    button.height = 50;
    button.radius = 10;
    button.onPressed = [this] { checkLoginState(); };
    m_button = new CustomMainButton(button);
    m_button->setObjectName(u"getStartedButton"_s);
    rows->addWidget(m_button, 0, Qt::AlignHCenter);

    auto* scroll = new CenteredScrollColumn(column, 0.85);
    platform::Positioned::place(scroll, this, { .left = 0, .top = 0, .right = 0, .bottom = 0 });
    refuseBackNavigation(this);
}

// The login flag wins: a stored login gives the dashboard even when the onboarding was never
// viewed. The second flag counts only without a login.
QString SplashScreen::nextRoute(bool isLoggedIn, bool isViewed)
{
    if (isLoggedIn)
        return AppRoutes::dashboard;
    return isViewed ? AppRoutes::login : AppRoutes::onBoard;
}

QCoro::Task<> SplashScreen::checkLoginState()
{
    // The screen may be deleted during either wait, so `this` is used again only after `self` is
    // checked. The provider comes from the registry, not from the screen, so the second read can
    // go ahead without it.
    QPointer<SplashScreen> self(this);
    SharedPreferencesProvider& preferences = AppProvider::registry().of<SharedPreferencesProvider>();
    const bool isLoggedIn = co_await preferences.loadLoginState();
    const bool isViewed = co_await preferences.loadIsViewed();
    if (!self)
        co_return;
    if (platform::Navigator* nav = platform::Navigator::of(this))
        nav->pushReplacementNamed(nextRoute(isLoggedIn, isViewed));
}
