/*
 * Runs a two-step guided tour over the dashboard page. start() checks a stored flag, builds an
 * overlay and routes its clicks to the text panel of the step concerned; the panels are given
 * callbacks into next() and finish(), which store the flag or move the overlay on. The drawer has
 * to open between the steps, so that advance is delayed. m_marks mirrors the overlay's steps by
 * index, and the guarded pointer m_overlay tells whether a tour exists.
 */
#include "presentation/screens/dashboard/dashboard_tutorial.h"

#include <QTimer>

#include <algorithm>

#include "app/routes/app_routes.h"
#include "build_settings.h"
#include "core/data/preference_keys.h"
#include "core/data/shared_preferences_helper.h"
#include "platform/ui/navigator.h"
#include "platform/widgets/coach_mark_overlay.h"
#include "platform/widgets/side_drawer.h"
#include "presentation/screens/dashboard/coach_mark_desc.h"
#include "presentation/screens/dashboard/widgets/dashboard_drawer.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kDefaultStepDelayMs = 1000;

// A setting that is negative or not a whole number falls back to the default: "250" gives 250 and
// "0" gives 0, while "-5" and "abc" give 1000.
int tutorialStepDelayMs()
{
    bool ok = false;
    const int ms = BuildSettings::TUTORIAL_STEP_DELAY_MS().toInt(&ok);
    return ok && ms >= 0 ? ms : kDefaultStepDelayMs;
}

}

// The page is the QObject parent and deletes this object with itself.
DashboardTutorial::DashboardTutorial(QWidget* page, Targets targets)
    : QObject(page)
    , m_page(page)
    , m_targets(std::move(targets))
{ }

void DashboardTutorial::start()
{
    const bool shown = SharedPreferencesHelper::getBool(PreferenceKeys::isTutorialShown).value_or(false);
    if (shown || m_overlay)
        return;
    auto* tutorial = new platform::CoachMarkOverlay(m_page);
    // Closing the overlay deletes it, which clears m_overlay and lets start() run again if the
    // flag is still unset.
    tutorial->setAttribute(Qt::WA_DeleteOnClose);
    CoachMarkDesc::styleTutorial(*tutorial);
    addSteps(*tutorial);
    if (tutorial->stepCount() == 0) {
        delete tutorial;
        return;
    }
    // Kept because the skipped signal is handled without an index.
    connect(tutorial, &platform::CoachMarkOverlay::stepShown, this, [this](int index) { m_step = index; });
    auto nextOf = [this](int index) {
        if (index >= 0 && index < m_marks.size() && m_marks[index])
            m_marks[index]->next();
    };
    connect(tutorial, &platform::CoachMarkOverlay::nextClicked, this, nextOf);
    // A click on the menu button opens the drawer and moves on, without storing the flag as Next
    // does; a click on the evaluation entry counts as its Next.
    connect(tutorial, &platform::CoachMarkOverlay::targetClicked, this, [this, nextOf](int index, const QString& name) {
        if (name == menuKey)
            openDrawerThenNextMark();
        else
            nextOf(index);
    });
    connect(tutorial, &platform::CoachMarkOverlay::skipped, this, [this] {
        if (m_step >= 0 && m_step < m_marks.size() && m_marks[m_step])
            m_marks[m_step]->skip();
        else
            finish();
    });
    connect(tutorial, &platform::CoachMarkOverlay::finished, this, &DashboardTutorial::finish);
    // Set before the overlay starts, because next() does nothing while this is null.
    m_overlay = tutorial;
    tutorial->start();
}

void DashboardTutorial::addSteps(platform::CoachMarkOverlay& tutorial)
{
    // Entries left from an earlier run would shift the indices: after two old ones the menu text
    // would sit at 2 while its step is 0.
    m_marks.clear();
    auto finished = [this] { finish(); };

    platform::CoachMarkStep menu;
    menu.name = menuKey;
    menu.target = m_targets.menuButton;
    auto* menuText
        = new CoachMarkDesc(u"Explore new features! Click Next to see more."_s, finished, [this] { next(menuKey); });
    menu.content = menuText;
    menu.margin = 20;
    menu.advanceOnNext = false; // the drawer opens first
    tutorial.addStep(std::move(menu));
    m_marks << menuText;

    platform::CoachMarkStep evaluation;
    evaluation.name = teacherEvaKey;
    QPointer self(this);
    // Looked up late because the drawer's entry is not there until the drawer has been opened; the
    // guarded pointer covers a lookup made after this object is gone.
    evaluation.targetLookup = [self]() -> QWidget* {
        DashboardDrawer* drawer = self ? self->m_targets.drawer() : nullptr;
        if (!drawer)
            return nullptr;
        DrawerEntry* entry = drawer->evaluationEntry();
        drawer->revealEntry(entry);
        return entry;
    };
    auto* evaluationText = new CoachMarkDesc(
        u"Check out the new feature for the Teacher Evaluation Form!"_s, finished, [this] { next(teacherEvaKey); });
    evaluation.content = evaluationText;
    evaluation.margin = 20;
    evaluation.advanceOnNext = false;
    tutorial.addStep(std::move(evaluation));
    m_marks << evaluationText;
}

void DashboardTutorial::next(const QString& step)
{
    if (!m_overlay)
        return;
    // The flag is stored at the first Next, so the tour counts as seen even if putAway() ends it
    // on the second mark.
    if (step == menuKey) {
        SharedPreferencesHelper::setBool(PreferenceKeys::isTutorialShown, true);
        openDrawerThenNextMark();
        return;
    }
    // The last mark: the tutorial ends, and the entry opens as a tap on it would.
    m_overlay->next();
    const QList<DrawerItem>& items = DashboardDrawer::drawerItems();
    // The list must hold an item with this route, since the result is dereferenced below without a
    // check.
    const auto evaluation = std::find_if(
        items.begin(), items.end(), [](const DrawerItem& i) { return i.route == AppRoutes::teacherEvaluationRoute; });
    if (DashboardDrawer* drawer = m_targets.drawer())
        drawer->handleDrawerItemTap(*evaluation);
    else if (platform::Navigator* navigator = platform::Navigator::of(m_page))
        navigator->pushNamed(*evaluation->route);
}

void DashboardTutorial::openDrawerThenNextMark()
{
    m_targets.openDrawer();
    // The next mark points into the drawer: it waits a moment, and on a slow machine also for the
    // slide to end, since a mark whose target is still outside the window would end the tutorial.
    if (!m_overlay)
        return;
    // With the overlay as context, the timer is dropped if the overlay is deleted first, so the
    // callback can use m_overlay.
    QTimer::singleShot(tutorialStepDelayMs(), m_overlay.data(), [this] {
        platform::SideDrawer* side = m_targets.sideDrawer;
        if (side->isOpen() && !side->isFullyOpen())
            connect(side, &platform::SideDrawer::fullyOpened, m_overlay.data(), &platform::CoachMarkOverlay::next,
                Qt::SingleShotConnection);
        else
            m_overlay->next();
    });
}

bool DashboardTutorial::putAway()
{
    if (!m_overlay || !m_overlay->isRunning())
        return false;
    m_overlay->dismiss();
    // The keyboard stays on the dashboard, not on whatever control comes next in the window.
    m_page->setFocus(Qt::OtherFocusReason);
    return true;
}

// May run more than once in a tour, from a panel and from the overlay's signal; storing the same
// value again changes nothing.
void DashboardTutorial::finish()
{
    SharedPreferencesHelper::setBool(PreferenceKeys::isTutorialShown, true);
}
