#include "app/core.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLocale>
#include <QPropertyAnimation>
#include <QResizeEvent>

#include "platform/ui/activation_keys.h"
#include "platform/ui/back_keys.h"
#include "platform/ui/drop_down_wheel.h"
#include "platform/ui/focus_ring.h"
#include "platform/ui/focus_traversal.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/route_observer.h"
#include "platform/ui/screen_util.h"
#include "app/constants/app_theme.h"
#include "app/main.h"
#include "app/providers/app_provider.h"
#include "app/providers/screen_size_config.h"
#include "app/routes/app_router.h"
#include "app/routes/app_routes.h"
#include "core/notifiers/theme_notifier.h"
#include "presentation/widgets/api_error_presenter.h"

using namespace Qt::StringLiterals;

Core::Core(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"core"_s);
    if (parent)
        resize(parent->size());
    build();
}

Core::~Core()
{
    if (m_navigator) {
        m_navigator->removeObserver(&routeObserver());
        if (platform::Navigator::root() == m_navigator)
            platform::Navigator::setRoot(nullptr);
    }
}

void Core::build()
{
    // The host window carries the program's name; the app's own title is kept for the frame.
    setWindowTitle(title());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    connect(&AppProvider::registry().of<ThemeNotifier>(), &platform::ChangeNotifier::changed, this, &Core::applyTheme);
    applyTheme();

    // No layout: the navigator takes the new size only after the metrics are updated, so that the
    // screens see the new metrics when they are resized.
    m_navigator = new platform::Navigator(this);
    m_navigator->setObjectName(u"rootNavigator"_s);
    m_navigator->setRouteGenerator(&AppRouter::generateRoute);
    m_navigator->addObserver(&routeObserver());
    m_navigator->setGeometry(rect());
    platform::Navigator::setRoot(m_navigator);
    // The API client only reports; the frame shows its popups and signs out an expired session.
    new ApiErrorPresenter(this);

    // Tab and Shift+Tab go through the controls in reading order; Enter activates a button.
    new platform::ReadingOrderFocus(this);
    new platform::ActivationKeys(this);
    // One focus mark on whatever control has the focus.
    new platform::FocusRing(this);
    // Escape, Alt+Left and the mouse's back button ask the current navigator to go back.
    new platform::BackKeys(this);
    // The wheel over a closed drop-down scrolls the page instead of changing the choice.
    new platform::DropDownWheel(this);

    layoutChanged();
    m_navigator->pushNamed(AppRoutes::splash);
}

void Core::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChanged();
    m_navigator->setGeometry(rect());
}

void Core::layoutChanged()
{
    AppProvider::registry().of<ScreenSizeConfig>().init(this);
    const QSizeF window = size();
    platform::ScreenUtil::init(window);
    // What the screens see: a fixed text scale whatever the system's, and a height that leaves
    // room for the window's title bar.
    platform::MediaQuery::set({
        .size = QSizeF(window.width(), window.height() - kHeightReserve),
        .textScale = kTextScale,
        .devicePixelRatio = devicePixelRatioF(),
    });
}

void Core::applyTheme()
{
    const bool dark = AppProvider::registry().of<ThemeNotifier>().isDarkMode();
    if (m_themeApplied && dark == m_darkApplied)
        return;
    // A change while the frame is on screen fades from the old look to the new one.
    const bool animate = m_themeApplied && isVisible() && platform::Navigator::animationsEnabled();
    if (animate) {
        delete m_themeFade;
        m_themeFade = new QLabel(this);
        m_themeFade->setPixmap(grab());
        m_themeFade->setGeometry(rect());
        m_themeFade->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* effect = new QGraphicsOpacityEffect(m_themeFade);
        m_themeFade->setGraphicsEffect(effect);
        m_themeFade->show();
        m_themeFade->raise();
        auto* fade = new QPropertyAnimation(effect, "opacity", m_themeFade);
        fade->setDuration(kThemeAnimationMs);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        connect(fade, &QPropertyAnimation::finished, m_themeFade, &QObject::deleteLater);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    const AppTheme& theme = dark ? darkTheme : lightTheme;
    AppTheme::setCurrent(theme);
    QApplication::setPalette(theme.palette());
    if (qApp->styleSheet().isEmpty())
        qApp->setStyleSheet(AppTheme::styleSheet());
    QFont font = QApplication::font();
    font.setFamilies({ theme.fontFamily });
    QApplication::setFont(font);
    m_themeApplied = true;
    m_darkApplied = dark;
}
