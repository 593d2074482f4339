/*
 * Builds the Home page and runs its start. A hero and a grid of cards sit in one column whose
 * height follows its width; refresh decides from the dashboard record which of them are due, and
 * applyMetrics fits them to the window. The first showEvent starts the fade-in and queues the data
 * load and the device check for when the event loop runs again. Those are coroutines that can
 * outlive the page, so they check a QPointer before touching it again after a wait.
 */
#include "presentation/screens/dashboard/pages/home/home_page.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <QCoroTimer>

#include <chrono>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/attendance_provider.h"
#include "app/providers/courses_model_provider.h"
#include "app/providers/dashboard_provider.h"
#include "app/providers/home_provider.h"
#include "app/providers/notification_provider.h"
#include "app/providers/update_provider.h"
#include "app/routes/app_routes.h"
#include "build_settings.h"
#include "platform/engine/bench_mark.h"
#include "platform/modules/web_view.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/route.h"
#include "platform/ui/screen_util.h"
#include "platform/ui/snack_bar.h"
#include "platform/widgets/material_icons.h"
#include "platform/widgets/update_prompt.h"
#include "presentation/screens/dashboard/dashboard_loads.h"
#include "presentation/screens/dashboard/pages/home/event_widget.h"
#include "presentation/screens/dashboard/pages/home/update_form_dialog.h"
#include "presentation/screens/dashboard/pages/home/updates_widget.h"
#include "presentation/screens/dashboard/pages/home/widgets/attendance_widget.h"
#include "presentation/screens/dashboard/pages/home/widgets/home_card.h"
#include "presentation/screens/dashboard/pages/home/widgets/home_card_grid.h"
#include "presentation/screens/dashboard/pages/home/widgets/home_hero_section.h"
#include "presentation/screens/dashboard/pages/home/widgets/timetable_widget.h"
#include "presentation/screens/dashboard/pages/new_students/orientation_image_web_view.h"
#include "presentation/screens/dashboard/pages/new_students/scoreboard_web_view.h"
#include "presentation/screens/dashboard/pages/video_gallery/video_categories_screen.h"
#include "presentation/widgets/custom_dialog.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcHomePage, "velmora.home.page")

namespace {
const QColor kOrange = QColor::fromRgba(0xFFFF9800);
// 20 steps a second.
constexpr qint64 kVeilStepMs = 50;

double windowWidth()
{
    return platform::MediaQuery::of().size.width();
}

// Covers the page in its background colour and clears away as the page fades in: a veil over the
// page rather than an opacity effect on it, which the web views inside could not be drawn through.
class FadeVeil final : public QWidget {
public:
    explicit FadeVeil(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(u"homeFadeVeil"_s);
        // Clicks pass through to the page while it is still fading in.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setOpacity(double pageOpacity)
    {
        // The cover is the reverse of the page's opacity: a page at 0.25 is covered at 0.75.
        m_cover = 1.0 - pageOpacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QColor cover = AppColors::creamColor;
        cover.setAlphaF(qBound(0.0, m_cover, 1.0));
        QPainter(this).fillRect(rect(), cover);
    }

private:
    double m_cover = 1.0;
};

}

// The page's one column: the hero (when shown), a gap of 40, the grid, inside the page's margin. As
// high as that content at its width; the view around the page scrolls it.
class HomePage::Column final : public QWidget {
public:
    static constexpr int kGap = 40;

    Column(HomeHeroSection* hero, HomeCardGrid* grid)
        : m_hero(hero)
        , m_grid(grid)
    {
        setObjectName(u"homeBody"_s);
        // The column becomes the parent, and so the owner, of both widgets.
        hero->setParent(this);
        grid->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Without this flag a layout would go by sizeHint and not ask heightForWidth.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    void setMargin(int margin)
    {
        if (margin == m_margin)
            return;
        m_margin = margin;
        relayout();
    }
    int margin() const { return m_margin; }

    // updateGeometry tells the layouts around that the height may differ; place is called as well
    // because an unchanged size brings no resizeEvent.
    void relayout()
    {
        updateGeometry();
        place();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // At least 1, so that a width smaller than the two margins does not ask the children for a
        // negative width.
        const int inner = qMax(1, width - 2 * m_margin);
        // Must add up the same parts as place. With a margin of 40 and a width of 1000 the inner
        // width is 920; a hero of 300 and a grid of 600 then give 40 + 300 + 40 + 600 + 40 = 1020.
        // The gap counts even when the hero is hidden.
        return m_margin + heroHeight(inner) + kGap + m_grid->heightForWidth(inner) + m_margin;
    }
    QSize sizeHint() const override
    {
        const int w = width() > 0 ? width() : 1280;
        return { w, heightForWidth(w) };
    }
    QSize minimumSizeHint() const override { return { 0, 0 }; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        place();
    }

private:
    int heroHeight(int inner) const
    {
        // isHidden rather than isVisible: before the page is on screen isVisible is false for
        // every child, and the hero would be left out of the height.
        if (m_hero->isHidden())
            return 0;
        return m_hero->hasHeightForWidth() ? m_hero->heightForWidth(inner) : m_hero->sizeHint().height();
    }

    void place()
    {
        const int inner = qMax(1, width() - 2 * m_margin);
        int y = m_margin;
        const int hero = heroHeight(inner);
        if (hero > 0) {
            m_hero->setGeometry(m_margin, y, inner, hero);
            y += hero;
        }
        y += kGap;
        m_grid->setGeometry(m_margin, y, inner, m_grid->heightForWidth(inner));
    }

    HomeHeroSection* m_hero;
    HomeCardGrid* m_grid;
    int m_margin = 40;
};

HomePage::HomePage(QWidget* parent)
    : QWidget(parent)
    , m_dashboard(AppProvider::registry().of<DashboardProvider>())
    , m_home(AppProvider::registry().of<HomeProvider>())
{
    setObjectName(u"homePage"_s);
    m_hero = new HomeHeroSection;
    m_grid = new HomeCardGrid;
    m_body = new Column(m_hero, m_grid);

    platform::UpdatePrompt::Options update;
    update.feedUrl = QUrl(BuildSettings::RELEASE_FEED_URL());
    update.appName = u"Velmora Student Portal"_s;
    update.currentVersion = BuildSettings::versionName();
    update.accentColor = AppColors::primaryColor;
    update.allowIgnore = false;
    update.allowLater = false;
    update.dismissible = false;
    update.showReleaseNotes = true;
    m_prompt = new platform::UpdatePrompt(m_body, update);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_prompt);

    // With animations off m_veil and m_fade both stay null, which is why their users test for it.
    if (platform::Navigator::animationsEnabled()) {
        auto* veil = new FadeVeil(this);
        m_veil = veil;
        m_fade = new QVariantAnimation(this);
        m_fade->setDuration(kFadeInMs);
        m_fade->setStartValue(0.0);
        m_fade->setEndValue(1.0);
        m_fade->setEasingCurve(QEasingCurve::InOutCubic);
        // The veil clears in steps of kVeilStepMs, not at every frame the animation offers: each
        // step redraws the whole page under it, and once the window holds a web view the whole
        // window is composited anew, which the first web page's load waits behind.
        connect(m_fade, &QVariantAnimation::valueChanged, veil,
            [veil, sinceStep = QElapsedTimer()](const QVariant& v) mutable {
                const double opacity = v.toDouble();
                // The timer is invalid at first, so the first value passes. The final value of 1.0
                // passes however soon it comes; otherwise the veil could stop just short of clear.
                if (sinceStep.isValid() && sinceStep.elapsed() < kVeilStepMs && opacity < 1.0)
                    return;
                sinceStep.start();
                veil->setOpacity(opacity);
            });
        connect(m_fade, &QVariantAnimation::finished, this, [this] {
            // A null m_veil also marks the end of the fade for isFadingIn, resizeEvent and
            // buildMainGrid. m_fade keeps its value.
            delete m_veil;
            m_veil = nullptr;
        });
    }

    connect(&m_dashboard, &platform::ChangeNotifier::changed, this, &HomePage::refresh);
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &HomePage::applyMetrics);
    // Builds the first cards from whatever record the provider holds already; applyMetrics then
    // sizes them, the hero and the column.
    refresh();
    applyMetrics();
}

HomePage::~HomePage() = default;

QList<HomeCard*> HomePage::cards() const
{
    QList<HomeCard*> list;
    for (QWidget* w : m_grid->cards())
        if (auto* card = qobject_cast<HomeCard*>(w))
            list.append(card);
    return list;
}

int HomePage::pageMargin() const
{
    // A window exactly 800 wide still gets the narrow margin of 20.
    return windowWidth() > kWideAbove ? 40 : 20;
}

bool HomePage::isFadingIn() const
{
    return m_veil != nullptr;
}

// Only the text "1" counts as orientation; a missing value or another text does not. A missing
// student id becomes the empty text.
HomePage::CardSet HomePage::dueCards() const
{
    return {
        m_dashboard.preoriration().value_or(QString()) == u"1"_s,
        m_dashboard.isWelcomeVideoWanted(),
        m_dashboard.studentId().value_or(QString()),
    };
}

void HomePage::refresh()
{
    const CardSet set = dueCards();
    // Equality means the hero is in the wrong state: hidden while due, or shown while not due.
    // isHidden works here before the page is first shown, when isVisible would be false in either
    // case.
    if (m_hero->isHidden() == set.orientation) {
        m_hero->setVisible(set.orientation);
        m_body->relayout();
    }
    // The cards stay as they are while the same ones are due: the web cards keep their pages and
    // the charts do not sweep in again at every notification.
    if (m_cardSet == set)
        return;
    m_cardSet = set;
    buildMainGrid(set);
}

// Throws all cards away and creates the due ones in their display order, so the web views in them
// load afresh; call it only when the set has changed.
void HomePage::buildMainGrid(const CardSet& set)
{
    qCDebug(lcHomePage).noquote() << u"STUDENT ID FROM HOME SCREEN : "_s + set.studentId;
    m_grid->clear();
    const HomeCardGrid::Metrics metrics = HomeCardGrid::metricsFor(windowWidth());
    auto add = [this, &metrics](HomeCard* card) {
        // Set here as well, since applyMetrics reaches only the cards that exist when it runs.
        card->setInnerMargin(metrics.innerMargin);
        m_grid->addCard(card);
    };
    if (set.orientation) {
        add(new HomeCard(u"ScoreCard"_s, AppColors::primaryColor, platform::MaterialIcons::analytics,
            new ScoreboardWebView(set.studentId)));
        add(new HomeCard(u"Video Upload"_s, AppColors::mediumPurple, platform::MaterialIcons::videoCall,
            new OrientationImageWebView(set.studentId)));
    }
    if (set.videoGallery)
        add(new HomeCard(
            u"Video Gallery"_s, AppColors::green, platform::MaterialIcons::videoLibrary, new VideoCategoriesScreen));
    add(new HomeCard(u"Noticeboard"_s, kOrange, platform::MaterialIcons::announcement, new UpdatesWidget));
    add(new HomeCard(u"Attendance"_s, AppColors::green, platform::MaterialIcons::howToReg, new AttendanceWidget,
        AppRoutes::attendancePage));
    add(new HomeCard(u"Timetable"_s, AppColors::mediumPurple, platform::MaterialIcons::schedule, new TimetableWidget));
    add(new HomeCard(
        u"Events"_s, AppColors::red, platform::MaterialIcons::event, new EventWidget, AppRoutes::eventsPage));
    m_body->relayout();
    // Keeps the veil above the page's content when cards are rebuilt during the fade.
    if (m_veil)
        m_veil->raise();
}

// Fits the page to the window's width, on every resize and every change of the screen metrics. It
// can be repeated freely, as it only sets values and lays out again.
void HomePage::applyMetrics()
{
    const double width = windowWidth();
    const int margin = pageMargin();
    m_hero->setWindowWidth(width);
    const HomeCardGrid::Metrics metrics = HomeCardGrid::metricsFor(width);
    m_grid->setMetrics(metrics);
    for (HomeCard* card : cards())
        card->setInnerMargin(metrics.innerMargin);
    m_body->setMargin(margin);
    // setMargin lays out only when the margin differs, but new grid metrics can change the height
    // with the same margin.
    m_body->relayout();
}

void HomePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyMetrics();
    // No layout manages the veil, so it has to follow the page's size by hand.
    if (m_veil)
        m_veil->setGeometry(rect());
}

void HomePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show event comes each time the page reappears; the fade and the loads belong to the first
    // one only.
    if (m_started)
        return;
    m_started = true;
    platform::benchMark("home_shown");
    if (m_fade) {
        // m_veil is set here: it was created together with m_fade and is deleted only when the
        // fade finishes, and the fade starts just below.
        m_veil->setGeometry(rect());
        m_veil->raise();
        m_fade->start();
    }
    // Runs when control is back in the event loop, so slow loads do not hold up showing the page.
    // With the page as context the call is dropped if the page is deleted first.
    QTimer::singleShot(0, this, &HomePage::afterFirstFrame);
}

void HomePage::afterFirstFrame()
{
    // Not awaited: it runs to its first wait and returns, so the device check starts without
    // waiting for the data.
    initializeHomeData();
    // One check per start of the page: a second one would only stack a second dialog.
    checkDeviceStatus();
}

QCoro::Task<> HomePage::checkDeviceStatus()
{
    // The page can be deleted during either wait, and `this` would then dangle; the pointer turns
    // null instead.
    QPointer self(this);
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!self)
        co_return;
    HomeProvider& home = m_home;
    const std::optional<HomeProvider::DeviceRefusal> refusal = co_await home.checkDeviceStatus();
    // No refusal means there is nothing to tell the student.
    if (!self || !refusal)
        co_return;
    CustomDialog::show(
        this, refusal->message, platform::AlertKind::Info, [] { AppProvider::logout(); }, refusal->title, false);
}

QCoro::Task<> HomePage::initializeHomeData()
{
    QPointer self(this);
    // Taken before the first wait because the member cannot be read once the page is gone. The
    // second load runs in that case too; only the form needs the page.
    DashboardProvider& dashboard = m_dashboard;
    co_await dashboard.getUserSavedData();
    co_await dashboard.getDashboardData();
    if (!self)
        co_return;
    // Started and not awaited, so this task ends without waiting for the student to finish the
    // form.
    showUpdateFormDialog();
}

QUrl HomePage::updateFormAddress(const QString& link, const QString& studentId)
{
    // Strict parsing makes a malformed link invalid instead of repairing it, and the fallback
    // address is used.
    QUrl given(link, QUrl::StrictMode);
    if (!link.isEmpty() && platform::WebView::isWebAddress(given))
        return given;
    // Encoded so that characters such as "&" or "#" in the id cannot end the parameter early:
    // "A/12 B" becomes "A%2F12%20B".
    const QString id = QString::fromLatin1(QUrl::toPercentEncoding(studentId));
    return QUrl(BuildSettings::STUDENT_DETAILS_URL() + u"?id="_s + id, QUrl::StrictMode);
}

QCoro::Task<> HomePage::showUpdateFormDialog()
{
    QPointer self(this);
    const std::optional<QString> studentData = m_dashboard.studentData();
    const std::optional<QString> link = m_dashboard.studentDataLink();
    const QString studentId = m_dashboard.studentId().value_or(QString());
    qCDebug(lcHomePage).noquote() << u"studentdata [HomeScreen]: "_s + studentData.value_or(u"null"_s);
    qCDebug(lcHomePage).noquote() << u"studentdatalink [HomeScreen]: "_s + link.value_or(u"null"_s);
    qCDebug(lcHomePage).noquote() << u"studentId [HomeScreen]: "_s + studentId;
    // Only the value "0" leads on to the form; a missing value or another text ends here. An empty
    // link does go on, since updateFormAddress has a fallback for it.
    if (!studentData || !link || *studentData != u"0"_s) {
        qCDebug(lcHomePage) << "Student data or link is not available.";
        co_return;
    }
    // The form stands over the whole window: while it is up, another start of the page (the
    // record arriving again) does not put up a second one.
    platform::Navigator* navigator = platform::Navigator::of(this);
    // Without a navigator there are no route names to look through, and the form is shown
    // directly.
    if (navigator && navigator->routeNames().contains(UpdateFormDialog::routeName))
        co_return;
    const bool completed = co_await UpdateFormDialog::show(this, updateFormAddress(*link, studentId));
    // A form closed without being completed brings no message.
    if (!completed)
        co_return;
    qCDebug(lcHomePage) << "Update form completed and WebView closed";
    platform::SnackBarOptions bar;
    bar.message = formUpdatedText;
    bar.textStyle = CustomTextWidget::bodyTextMedium(Qt::white, 11);
    bar.background = AppColors::green;
    bar.durationMs = 3000;
    bar.floating = true;
    // The page may have gone meanwhile (the form sat over it); the bar goes to the window.
    if (self)
        platform::SnackBar::show(self, bar);
    else if (navigator)
        platform::SnackBar::show(navigator, bar);
}

// Passes on the task of the shared loads and uses nothing of the page, so the loads do not depend
// on the page staying alive.
QCoro::Task<> HomePage::refreshAllData()
{
    return refreshDashboardLoads(DashboardRecordLoad::Direct);
}
