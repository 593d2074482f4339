/*
 * Drives the career screen in a window against a stub backend and checks what its widgets show and
 * which requests it sends. Before each test init() scripts default answers, makes fresh providers
 * and signs in. A test replaces the answers it cares about, then calls openCareer(), because the
 * screen loads its data as it opens. After that it clicks, lets settle() run the posted work, and
 * reads labels and buttons by object name. One ShellFixture holds the backend, window and
 * navigator for the whole run, and cleanup() closes the window between tests.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QScopeGuard>
#include <QTest>
#include <QWheelEvent>

#include "app/providers/app_provider.h"
#include "app/providers/career_events_provider.h"
#include "app/providers/career_jobs_provider.h"
#include "app/providers/resume_builder_provider.h"
#include "app/providers/workshop_provider.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "app/providers/job_application_provider.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/snack_bar.h"
#include "platform/ui/url_launcher.h"
#include "platform/widgets/calendar.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/career/career.h"
#include "presentation/screens/career/career_widgets.h"
#include "presentation/screens/career/card_grid_layout.h"
#include "presentation/screens/career/career_cards.h"
#include "presentation/screens/career/nav_tab.h"
#include "presentation/screens/career/tappable_card.h"
#include "presentation/screens/career/dashboard_view.h"
#include "presentation/screens/career/job_dialogs.h"
#include "presentation/screens/career/jobs_view.h"
#include "presentation/screens/career/workshops_view.h"
#include "../dashboard_shell/shell_support.h"
#include "demo_backend.h"
#include "demo_sign_in.h"
#include "../widgets_shell/screenshot.h"

using namespace Qt::StringLiterals;

namespace {

// The path shared by the scripted answers and the request checks; requests to it are told apart by
// a second name such as fetch_jobs_get.
const auto kApis = u"vle_apis.php"_s;

// Builds one event as the server sends it, with the date as ISO text. An invalid day gives an
// empty date string. The flag and the link together decide whether the dialog gets its join
// button.
QJsonObject careerEvent(const QString& title, const QDate& day, const QString& type = u"event"_s, int flag = 0,
    const QString& link = QString())
{
    return QJsonObject { { u"title"_s, title }, { u"date"_s, day.toString(Qt::ISODate) }, { u"time"_s, u"10:00 AM"_s },
        { u"detail"_s, QString(u"About "_s + title) }, { u"status_flag"_s, u"Open"_s }, { u"type"_s, type },
        { u"google_link_flag"_s, flag }, { u"google_link"_s, link } };
}

// Builds one job as the server sends it. The status goes in exactly as given, so a test can pass "
// Closed " and see how the spaces are handled.
QJsonObject job(int id, const QString& title, const QString& status = u"Open"_s, int applied = 0,
    const QString& responsibilities = u"Weekly reports"_s)
{
    return QJsonObject { { u"id"_s, id }, { u"title"_s, title }, { u"company_name"_s, u"Northwind"_s },
        { u"salary"_s, u"60,000"_s }, { u"job_type"_s, u"Internship"_s }, { u"apply_by"_s, u"01 Jun 2030"_s },
        { u"job_description"_s, u"Charts and tables."_s }, { u"job_responsiblities"_s, responsibilities },
        { u"status"_s, status }, { u"applied"_s, applied }, { u"industry_name"_s, u"Technology"_s },
        { u"location"_s, u"Lahore"_s } };
}

// The score pair is obtained first, total second: { 5, 7 } shows as "Score: 5/7". With no score
// the totals object is left out altogether instead of being sent as zeros.
QJsonObject workshop(const QString& title, std::optional<std::pair<int, int>> score, int tests)
{
    QJsonObject w { { u"workshop_title"_s, title } };
    if (score)
        w.insert(u"totals"_s,
            QJsonObject {
                { u"overall"_s, QJsonObject { { u"total"_s, score->second }, { u"obtained"_s, score->first } } } });
    // The list is sent even when it is empty. Its length decides the card's badge: with one test a
    // workshop is Active, with none it is Upcoming.
    QJsonArray list;
    for (int i = 0; i < tests; ++i)
        list.append(QJsonObject { { u"test_title"_s, u"Quiz"_s }, { u"total"_s, 1 }, { u"obtained"_s, 1 } });
    w.insert(u"test_types"_s, list);
    return w;
}

// Collects the labels of one object name in child order, so the lists that tests compare depend on
// the order in which the widgets were added. Visibility is judged relative to root, which means
// root itself need not be on screen. A label with a tooltip is reported by the tooltip instead of
// its text.
QStringList texts(QWidget* root, const QString& objectName)
{
    QStringList found;
    for (QLabel* label : root->findChildren<QLabel*>(objectName))
        if (label->isVisibleTo(root))
            found << (label->toolTip().isEmpty() ? label->text() : label->toolTip());
    return found;
}

// Finds the first widget of the type that is really on screen, or null if there is none. Unlike a
// plain findChild() it passes over hidden widgets of the same name; without a name any T will do.
template <typename T> T* visible(QWidget* root, const QString& name = QString())
{
    for (T* w : root->findChildren<T*>(name))
        if (w->isVisible())
            return w;
    return nullptr;
}

// Deferred deletes are sent explicitly because processEvents() does not deliver them at this loop
// level. Several rounds are needed since one round can post work for the next, such as a rebuilt
// view that drops its old widgets. It does not wait for time or for replies; for those the tests
// use the QTRY macros.
void settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

}

// Qt Test runs the private slots in the order they are declared. initTestCase(), init() and
// cleanup() are special names, and a slot ending in _data supplies the rows for the test it is
// named after. A new test has to be declared among these slots to be run.
class TstCareer final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void tabsSwitchAndBackLeaves();
    void topBarShrinksAsAWhole_data();
    void topBarShrinksAsAWhole();
    void dashboardWidths_data();
    void dashboardWidths();
    void cardGridColumns_data();
    void cardGridColumns();
    void workshopCardsAndProgress();
    void progressPercent_data();
    void progressPercent();
    void eventListRule_data();
    void eventListRule();
    void calendarChoosingAndPaging();
    void sixItemsSixDots();
    void meetingButton_data();
    void meetingButton();
    void jobsNarrowAndWide_data();
    void jobsNarrowAndWide();
    void appliedAndClosed_data();
    void appliedAndClosed();
    void responsibilities_data();
    void responsibilities();
    void resumePickerListsAndPreviews();
    void applicationRefusedAndTaken_data();
    void applicationRefusedAndTaken();
    void secondStudentSeesOwnData();
    void demoStudentAppliesThroughThePicker();
    void screenshots();

private:
    Career* openCareer(QSize size);
    // Must be called before the load it is meant for. A later call for the same name replaces the
    // earlier one, which is how a test overrides what init() scripted.
    void answer(const QString& whatData, const QJsonObject& body);
    void answerJobs(const QJsonArray& jobs)
    {
        answer(u"fetch_jobs_get"_s, { { u"status"_s, 200 }, { u"jobs"_s, jobs } });
    }
    // Events travel under "data", whereas jobs have a key of their own.
    void answerEvents(const QJsonArray& events)
    {
        answer(u"eevents_get"_s, { { u"status"_s, 200 }, { u"data"_s, events } });
    }
    // The scores sit one level deeper than the events, in workshop_scores inside "data".
    void answerScores(const QJsonArray& scores)
    {
        answer(u"combined_student_data_get"_s,
            { { u"status"_s, 200 }, { u"data"_s, QJsonObject { { u"workshop_scores"_s, scores } } } });
    }
    // This reply reports its status as the word "success" and not as a number, and keeps profile,
    // email and resumes together under "message".
    void answerResumes(const QJsonArray& resumes, const QString& name = u"Amara Okafor"_s)
    {
        answer(u"get_profile_case"_s,
            { { u"status"_s, u"success"_s },
                { u"message"_s,
                    QJsonObject { { u"profile"_s, QJsonObject { { u"name"_s, name } } },
                        { u"email"_s, QJsonObject { { u"email"_s, u"amara@velmora.example"_s } } },
                        { u"resume"_s, resumes } } } });
    }
    // Null when another tab is current or the screen is gone, so a test can also use it to check
    // which tab is shown.
    DashboardView* dashboardView() const
    {
        return m_career ? qobject_cast<DashboardView*>(m_career->currentView()) : nullptr;
    }
    JobsView* jobsView() const { return m_career ? qobject_cast<JobsView*>(m_career->currentView()) : nullptr; }
    // Skips overlays already dismissed, because these may still be children of the window until
    // they are deleted. The match is by the dialog's object name, not by which overlay lies on
    // top.
    QWidget* topDialog(const QString& name) const
    {
        for (auto* overlay : m_shell.window->findChildren<platform::DialogOverlay*>())
            if (overlay->dialog() && overlay->dialog()->objectName() == name && !overlay->isDismissed())
                return overlay->dialog();
        return nullptr;
    }

    shell::ShellFixture m_shell;
    // A guarded pointer: it turns null when the navigator deletes the screen, and the back button
    // test waits for exactly that.
    QPointer<Career> m_career;
};

void TstCareer::initTestCase()
{
    m_shell.startBackend();
    // settle() pumps events without waiting for time to pass, so a running page transition would
    // not be over when it returns.
    platform::Navigator::setAnimationsEnabled(false);
}

// Puts each test at the same start: scripted answers, empty request log, new providers, signed-in
// student. The answers have to be in place before the sign-in and before any screen opens.
void TstCareer::init()
{
    // Comes first so that the general defaults cannot overwrite the career answers scripted below.
    m_shell.scriptDefaults();
    m_shell.stub.clearRequests();
    const QDate today = QDate::currentDate();
    // One workshop with a score and tests, and one with neither, so both kinds of card appear by
    // default.
    answerScores({ workshop(u"Interview Skills"_s, std::pair { 5, 7 }, 2), workshop(u"Branding"_s, std::nullopt, 0) });
    answerEvents({ careerEvent(u"Career Fair"_s, today), careerEvent(u"Mock Interview"_s, today, u"Workshop"_s) });
    answerJobs({ job(101, u"Junior Data Analyst"_s), job(102, u"Marketing Assistant"_s) });
    answerResumes({ QJsonObject { { u"resumeType"_s, u"general"_s },
        { u"pdf"_s, QString(m_shell.stub.origin() + u"/cv.pdf"_s) }, { u"updatedAt"_s, u"2025-03-01 10:00:00"_s } } });
    answer(u"apply_job_post"_s, { { u"status"_s, 200 }, { u"message"_s, u"Application received"_s } });
    // New providers come before the sign-in, so a job marked as applied by one test is not still
    // marked in the next.
    shell::ShellFixture::freshProviders();
    shell::ShellFixture::signIn();
    platform::PreferenceStore::instance().setBool(PreferenceKeys::isTutorialShown, true);
}

// Qt Test calls this after a failed test too, so a test may return early from a check without
// closing its window. The window goes first, and settle() then carries out the deletes it leaves
// behind before the next init().
void TstCareer::cleanup()
{
    m_shell.closeWindow();
    m_career.clear();
    settle();
}

void TstCareer::answer(const QString& whatData, const QJsonObject& body)
{
    m_shell.answerByDefault(kApis, whatData, StubAnswer::json(body));
}

// Opens the shell's dashboard, pushes the career route on top and returns once the screen's loads
// have ended. Answers must be scripted beforehand. If the screen never appears, the failure is
// recorded and the result is null.
Career* TstCareer::openCareer(QSize size)
{
    m_shell.openDashboard(size);
    m_shell.nav->pushNamed(u"/career"_s);
    // On failure QTRY_VERIFY executes a bare return, which does not compile in a function that
    // returns a pointer. The lambda gives it a void function to return from, and openCareer() then
    // carries on.
    [&] { QTRY_VERIFY(m_shell.nav->findChild<Career*>()); }();
    m_career = m_shell.nav->findChild<Career*>();
    // Every load the view started has ended.
    [&] {
        // The resume provider is not waited for here; tests that open the resume picker wait for
        // it themselves.
        QTRY_VERIFY(!AppProvider::registry().of<CareerJobsProvider>().isLoading()
            && !AppProvider::registry().of<CareerEventsProvider>().isLoading()
            && !AppProvider::registry().of<WorkshopProvider>().isLoading());
    }();
    settle();
    return m_career;
}

// ---- Shell ----------------------------------------------------------------------------------

void TstCareer::tabsSwitchAndBackLeaves()
{
    Career* career = openCareer({ 1280, 720 });
    QVERIFY(career);
    QCOMPARE(career->selectedIndex(), 0);
    QVERIFY(dashboardView());
    // Guarded, so it becomes null if switching tabs really deletes the view.
    QPointer<QWidget> first = career->currentView();

    // The dashboard's own link has to do the same as a click on tab 1, including which tab is
    // marked.
    QTest::mouseClick(visible<QPushButton>(career, u"viewAllWorkshops"_s), Qt::LeftButton);
    settle();
    QCOMPARE(career->selectedIndex(), 1);
    QVERIFY(qobject_cast<WorkshopsView*>(career->currentView()));
    QVERIFY(!first); // the dashboard's view is gone, not hidden
    // Exactly one tab may be selected: tab 1 and none of the others.
    for (NavTab* tab : career->tabs())
        QCOMPARE(tab->isSelected(), tab->index() == 1);

    QTest::mouseClick(career->tabs().at(3), Qt::LeftButton);
    settle();
    QVERIFY(jobsView());
    QTest::mouseClick(career->tabs().at(2), Qt::LeftButton);
    settle();
    // The resume builder is recognised by its object name, the other views by their class.
    QCOMPARE(career->currentView()->objectName(), u"resumeBuilderScreen"_s);
    QTest::mouseClick(career->tabs().at(0), Qt::LeftButton);
    settle();
    QVERIFY(dashboardView());
    QVERIFY(dashboardView() != first.data());

    QTest::mouseClick(career->findChild<QToolButton*>(u"careerBack"_s), Qt::LeftButton);
    // Depth 1 means that only the shell's dashboard is left on the navigator.
    QTRY_COMPARE(m_shell.nav->depth(), 1);
    QVERIFY(m_shell.dashboard()->isVisible());
    QTRY_VERIFY(!m_career);

    // Opened again, it starts at the dashboard.
    m_shell.nav->pushNamed(u"/career"_s);
    // The second screen is looked up in the navigator because m_career was not set again and is
    // still null.
    QTRY_VERIFY(m_shell.nav->findChild<Career*>());
    QCOMPARE(m_shell.nav->findChild<Career*>()->selectedIndex(), 0);
}

// The bar keeps its full size at 800 and must be scaled down at 520.
void TstCareer::topBarShrinksAsAWhole_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("scaled");
    QTest::newRow("1280") << 1280 << false;
    QTest::newRow("800") << 800 << false;
    QTest::newRow("520") << 520 << true;
}

void TstCareer::topBarShrinksAsAWhole()
{
    QFETCH(int, width);
    QFETCH(bool, scaled);
    Career* career = openCareer({ width, 720 });
    QVERIFY(career);
    // The scale is below 1 exactly in the rows that expect it; at 800 and 1280 it must not shrink
    // at all.
    QCOMPARE(career->topBarScale() < 1.0, scaled);
    QWidget* row = career->topBarRow();
    // One row inside the bar: nothing wraps, nothing sticks out.
    QVERIFY2(row->geometry().right() < career->topBar()->width(),
        qPrintable(u"row %1 wide in a %2 bar"_s.arg(row->width()).arg(career->topBar()->width())));
    const int middle = career->tabs().first()->geometry().center().y();
    // Starts at -1 so that a first tab at x = 0 passes. After that each tab must begin beyond the
    // last pixel of the one before, which rules out overlaps.
    int right = -1;
    for (NavTab* tab : career->tabs()) {
        QCOMPARE(tab->geometry().center().y(), middle);
        QVERIFY(tab->geometry().left() > right);
        // Tabs keep at least their preferred width, so the bar has to shrink through its scale and
        // not by squeezing the labels.
        QVERIFY(tab->geometry().width() >= tab->sizeHint().width());
        right = tab->geometry().right();
    }
    // geometry() is relative to the parent, so this comparison holds as long as title and tabs sit
    // in the same parent.
    QVERIFY(
        career->findChild<QLabel*>(u"careerTitle"_s)->geometry().right() < career->tabs().first()->geometry().left());
}

// ---- Dashboard ------------------------------------------------------------------------------

void TstCareer::dashboardWidths_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("sideBySide");
    QTest::newRow("999") << 999 << false;
    QTest::newRow("1000") << 1000 << true;
}

void TstCareer::dashboardWidths()
{
    QFETCH(int, width);
    QFETCH(bool, sideBySide);
    openCareer({ width, 720 });
    DashboardView* view = dashboardView();
    QVERIFY(view);
    // The view fills the window's width, so the window widths in the rows are also the widths the
    // layout decides on.
    QCOMPARE(view->width(), width);
    QCOMPARE(view->isSideBySide(), sideBySide);
    const QRect main = view->mainColumn()->geometry();
    const QRect side = view->sidebar()->geometry();
    if (sideBySide) {
        QCOMPARE(side.width(), DashboardView::kSidebarWidth);
        // The extra 1 is there because right() is the last pixel inside the rectangle. If the main
        // column ended at pixel 599 and the sidebar began at 624, the gap would be 624 - 599 - 1 =
        // 24.
        QCOMPARE(side.left() - main.right() - 1, 24);
        QCOMPARE(side.top(), main.top());
    } else {
        QCOMPARE(side.width(), main.width());
        // Stacked, the sidebar goes below at full width with a larger gap of 32; bottom() needs
        // the same correction by 1 as right().
        QCOMPARE(side.top() - main.bottom() - 1, 32);
    }
}

// Each pair of rows brackets a switch: two columns from 450, three from 680.
void TstCareer::cardGridColumns_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::newRow("449") << 449 << 1;
    QTest::newRow("450") << 450 << 2;
    QTest::newRow("679") << 679 << 2;
    QTest::newRow("680") << 680 << 3;
}

void TstCareer::cardGridColumns()
{
    QFETCH(int, width);
    QFETCH(int, columns);
    // The layout is tried in a bare widget, without shell or backend, so the width can be set to
    // the exact pixel.
    QWidget grid;
    auto* layout = new CardGridLayout(&grid);
    QList<QWidget*> cards;
    for (int i = 0; i < 3; ++i) {
        cards << buildRecommendedCard(
            platform::MaterialIcons::work, u"sub"_s, u"Active"_s, Qt::white, Qt::black, u"Card"_s);
        layout->addWidget(cards.last());
    }
    // The height depends on the width through the number of rows, so the layout is asked for it
    // first.
    grid.resize(width, layout->heightForWidth(width));
    grid.show();
    // Lays the cards out at once; otherwise the new positions might wait for a posted layout
    // request.
    layout->activate();
    // Three columns have two gaps between them, which come off before the division. Integer
    // division drops the pixels that cannot be shared out evenly, and the cards must match that
    // rounded-down width.
    const int cardWidth = (width - (columns - 1) * CardGridLayout::kGap) / columns;
    QSet<int> rows;
    for (QWidget* card : cards) {
        QCOMPARE(card->width(), cardWidth);
        rows.insert(card->y());
    }
    // Counts rows by distinct y positions and compares with a division that rounds up. For three
    // cards, one column gives 3 / 1 = 3, two give 4 / 2 = 2 and three give 5 / 3 = 1.
    QCOMPARE(int(rows.size()), (3 + columns - 1) / columns);
    // With a single column the second card is on the next row, so there is no horizontal gap to
    // measure.
    if (columns > 1)
        QCOMPARE(cards.at(1)->x() - cards.at(0)->geometry().right() - 1, CardGridLayout::kGap);
}

// Sends five workshops and five jobs, of which the dashboard shows the first three each, in the
// order the server gave them.
void TstCareer::workshopCardsAndProgress()
{
    QJsonArray five;
    five.append(workshop(u"Interview Skills"_s, std::pair { 5, 7 }, 1));
    five.append(workshop(u"Branding"_s, std::nullopt, 0));
    for (int i = 3; i <= 5; ++i)
        five.append(workshop(u"Workshop %1"_s.arg(i), std::pair { 1, 1 }, 0));
    answerScores(five);
    QJsonArray jobs;
    for (int i = 1; i <= 5; ++i)
        jobs.append(job(100 + i, u"Job %1"_s.arg(i)));
    answerJobs(jobs);
    openCareer({ 1280, 720 });
    DashboardView* view = dashboardView();
    QCOMPARE(texts(view, u"cardTitle"_s), (QStringList { u"Interview Skills"_s, u"Branding"_s, u"Workshop 3"_s }));
    QCOMPARE(
        texts(view, u"cardSubtitle"_s), (QStringList { u"Score: 5/7"_s, u"No scores recorded"_s, u"Score: 1/1"_s }));
    // The badge follows the tests and not the score: Workshop 3 has 1/1 but no tests, and is still
    // Upcoming.
    QCOMPARE(texts(view, u"cardBadge"_s), (QStringList { u"Active"_s, u"Upcoming"_s, u"Upcoming"_s }));
    QCOMPARE(texts(view, u"jobCardTitle"_s), (QStringList { u"Job 1"_s, u"Job 2"_s, u"Job 3"_s }));
    // 5 + 0 + 3 of 7 + 0 + 3 (the one without totals counts for nothing)
    QCOMPARE(texts(view, u"progressPercent"_s), QStringList { u"80%"_s });

    // A tap on a recommended job opens its detail dialog.
    QTest::mouseClick(visible<TappableCard>(view, u"recommendedJobCard"_s), Qt::LeftButton);
    QTRY_VERIFY(topDialog(u"jobDetailDialog"_s));
    QCOMPARE(texts(topDialog(u"jobDetailDialog"_s), u"jobDialogTitle"_s), QStringList { u"Job 1"_s });
}

// The percentage is cut down, not rounded, so 100% appears only when the course is really
// complete: 0.999 shows 99% and 0.666 shows 66%.
void TstCareer::progressPercent_data()
{
    QTest::addColumn<double>("progress");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0.999") << 0.999 << u"99%"_s;
    QTest::newRow("0.666") << 0.666 << u"66%"_s;
    QTest::newRow("0") << 0.0 << u"0%"_s;
    QTest::newRow("1") << 1.0 << u"100%"_s;
}

void TstCareer::progressPercent()
{
    QFETCH(double, progress);
    QFETCH(QString, shown);
    // The bar is built without a parent, so the test has to own and delete it.
    std::unique_ptr<QWidget> bar(buildCourseProgressBar(progress));
    QCOMPARE(bar->findChild<QLabel*>(u"progressPercent"_s)->text(), shown);
}

// A chosen day wins only if it lies in the focused month and has items. In the other cases the
// whole focused month is listed, which may be empty.
void TstCareer::eventListRule_data()
{
    QTest::addColumn<QDate>("focused");
    QTest::addColumn<QDate>("selected"); // invalid: none
    QTest::addColumn<QStringList>("listed");
    // The items keep the order they were given in, not date order: Clinic on the 7th comes after
    // Talk on the 20th.
    const QStringList march { u"Fair"_s, u"Talk"_s, u"Clinic"_s };
    QTest::newRow("a day with items") << QDate(2025, 3, 7) << QDate(2025, 3, 7)
                                      << QStringList { u"Fair"_s, u"Clinic"_s };
    QTest::newRow("a day without items") << QDate(2025, 3, 8) << QDate(2025, 3, 8) << march;
    QTest::newRow("no day chosen") << QDate(2025, 3, 1) << QDate() << march;
    // 2 April does have an item, "Next", yet March is focused, so March is what gets listed.
    QTest::newRow("a chosen day of another month") << QDate(2025, 3, 1) << QDate(2025, 4, 2) << march;
    QTest::newRow("a month without items") << QDate(2025, 5, 1) << QDate() << QStringList();
}

void TstCareer::eventListRule()
{
    QFETCH(QDate, focused);
    QFETCH(QDate, selected);
    QFETCH(QStringList, listed);
    QList<CareerEventItem> items;
    for (const QJsonObject& json :
        { careerEvent(u"Fair"_s, QDate(2025, 3, 7)), careerEvent(u"Talk"_s, QDate(2025, 3, 20)),
            careerEvent(u"Next"_s, QDate(2025, 4, 2)), careerEvent(u"Clinic"_s, QDate(2025, 3, 7), u"workshop"_s) })
        items << *CareerEventItem::fromJson(json);
    // This item is in the list but has a date that is not ISO text. Read as a day it could be 7
    // March, which other items share, so the first row would show it if it were parsed.
    QJsonObject undated = careerEvent(u"Undated"_s, QDate());
    undated.insert(u"date"_s, u"07/03/2025"_s);
    items << *CareerEventItem::fromJson(undated);
    // Groups the items by day. One without a parsed date gets no key, and reading its date without
    // the check would be invalid.
    QMap<QDate, QList<CareerEventItem>> map;
    for (const CareerEventItem& item : items)
        if (item.parsedDate())
            map[*item.parsedDate()] << item;
    QStringList titles;
    // The data column holds a plain QDate, so an invalid date stands for "none" and is turned into
    // an empty optional here.
    for (const CareerEventItem& item : DashboardView::itemsToList(
             items, map, focused, selected.isValid() ? std::optional<QDate>(selected) : std::nullopt))
        titles << item.title();
    QCOMPARE(titles, listed);
}

void TstCareer::calendarChoosingAndPaging()
{
    const QDate today = QDate::currentDate();
    // Moves towards the middle of the month so that the day stays in it: from the 14th to the
    // 19th, from the 15th to the 10th. A fixed +5 would leave the month near its end.
    const QDate otherDay = today.day() < 15 ? today.addDays(5) : today.addDays(-5);
    answerEvents({ careerEvent(u"Today's Fair"_s, today), careerEvent(u"Later Talk"_s, otherDay, u"workshop"_s) });
    openCareer({ 1280, 720 });
    DashboardView* view = dashboardView();
    // At start today is chosen and has an item: only that is listed.
    QCOMPARE(texts(view, u"eventTileTitle"_s), QStringList { u"Today's Fair"_s });

    // A day without items lists the whole month.
    const QDate empty = today.day() < 15 ? today.addDays(1) : today.addDays(-1);
    view->calendar()->setSelectedDate(empty);
    settle();
    QCOMPARE(view->selectedDay(), std::optional<QDate>(empty));
    // Both of the month's items are back, not just today's.
    QCOMPARE(texts(view, u"eventTileTitle"_s).size(), 2);

    // The wheel pages on; the choice is cleared and the next month has nothing.
    QAbstractItemView* grid = view->calendar()->findChild<QAbstractItemView*>();
    const QPoint at = grid->viewport()->rect().center();
    // An angle delta of -120 is one notch of the wheel downwards, which must page forward by one
    // month.
    QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &wheel);
    settle();
    // addMonths() shortens the day where needed, so from 31 January it still lands in February and
    // does not skip to March.
    const QDate next = today.addMonths(1);
    QCOMPARE(view->calendar()->monthShown(), next.month());
    QVERIFY(!view->selectedDay());
    // The month name is formatted in the C locale, so the expected text is English whatever the
    // machine's language.
    QCOMPARE(texts(view, u"noEventsText"_s),
        QStringList { u"No events or workshops in "_s + QLocale::c().toString(next, u"MMMM yyyy"_s) + u'.' });

    // A tap on a tile opens the event's dialog.
    view->calendar()->showToday();
    settle();
    QTest::mouseClick(visible<TappableCard>(view, u"eventTile"_s), Qt::LeftButton);
    QTRY_VERIFY(topDialog(u"eventDetailDialog"_s));
}

// Draws the calendar into an image and reads the dots under today from its pixels, since they are
// painted and cannot be found as widgets.
void TstCareer::sixItemsSixDots()
{
    const QDate today = QDate::currentDate();
    QJsonArray six;
    // Even numbers are events and odd ones workshops, so the colours must alternate and a wrong
    // order would show.
    for (int i = 0; i < 6; ++i)
        six.append(careerEvent(u"Item %1"_s.arg(i), today, i % 2 ? u"workshop"_s : u"event"_s));
    answerEvents(six);
    openCareer({ 1280, 720 });
    platform::Calendar* calendar = dashboardView()->calendar();
    // The cell is used below as a position in the grabbed image, which holds while one logical
    // pixel is one image pixel.
    const QRect cell = calendar->cellRect(today);
    QVERIFY(!cell.isEmpty());
    const QImage image = calendar->grab().toImage();
    // Along the middle of the dots' row: red and amber runs, one per dot.
    const int y = cell.bottom() - platform::Calendar::kMarkerBottomGap - platform::Calendar::kMarkerSize / 2;
    // The numbers are mere codes, 1 for a red run and 2 for an amber one; QRgb serves only as an
    // unsigned type here.
    QList<QRgb> runs;
    bool inDot = false;
    for (int x = cell.left(); x <= cell.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        // Both colours have tolerances because blended pixels at a dot's edge differ from the pure
        // colour. Red and amber are kept apart by their green part: below 120 against above 140.
        const bool red = qAbs(c.red() - CareerColors::eventRed.red()) < 30 && c.green() < 120;
        const bool amber = c.red() > 200 && c.green() > 140 && c.green() < 210 && c.blue() < 80;
        // A run is noted only on entering a dot, so its remaining pixels add nothing. This relies
        // on background between neighbours: dots that touched would count as one.
        if ((red || amber) && !inDot)
            runs << (red ? 1u : 2u);
        inDot = red || amber;
    }
    QCOMPARE(runs, (QList<QRgb> { 1, 2, 1, 2, 1, 2 }));
    // A day without items has none.
    const QDate quiet = today.day() < 15 ? today.addDays(3) : today.addDays(-3);
    const QRect other = calendar->cellRect(quiet);
    for (int x = other.left(); x <= other.right(); ++x) {
        const QColor c = image.pixelColor(x, other.bottom() - 5);
        QVERIFY(!(c.red() > 200 && c.green() < 120));
    }
}

// The button needs flag 1 and a link that is not empty. Whether a click opens anything is a second
// decision, made on the address: https is launched, while file: and ms-settings: addresses have a
// button that launches nothing.
void TstCareer::meetingButton_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("button");
    QTest::addColumn<bool>("opened");
    QTest::newRow("flag 1, https") << 1 << u"https://meet.example.com/abc"_s << true << true;
    QTest::newRow("flag 1, empty") << 1 << QString() << false << false;
    QTest::newRow("flag 2, https") << 2 << u"https://meet.example.com/abc"_s << false << false;
    QTest::newRow("flag 1, file") << 1 << u"file:///etc/passwd"_s << true << false;
    QTest::newRow("flag 1, program") << 1 << u"ms-settings:privacy"_s << true << false;
}

void TstCareer::meetingButton()
{
    QFETCH(int, flag);
    QFETCH(QString, link);
    QFETCH(bool, button);
    QFETCH(bool, opened);
    // Stands in for the real launcher while it is in scope, recording addresses so that the clicks
    // below can be checked.
    platform::UrlLauncherTestDouble launcher;
    answerEvents({ careerEvent(u"Clinic"_s, QDate::currentDate(), u"workshop"_s, flag, link) });
    openCareer({ 1280, 720 });
    QTest::mouseClick(visible<TappableCard>(dashboardView(), u"eventTile"_s), Qt::LeftButton);
    QTRY_VERIFY(topDialog(u"eventDetailDialog"_s));
    QWidget* dialog = topDialog(u"eventDetailDialog"_s);
    QCOMPARE(texts(dialog, u"eventKindChip"_s), QStringList { u"WORKSHOP"_s });
    auto* join = dialog->findChild<QPushButton*>(u"joinMeetingButton"_s);
    // Without a valid flag and link the button is not created at all, as opposed to being
    // disabled.
    QCOMPARE(join != nullptr, button);
    if (join)
        QTest::mouseClick(join, Qt::LeftButton);
    QCOMPARE(launcher.launched(), opened ? QList<QUrl> { QUrl(link) } : QList<QUrl>());
    QVERIFY(topDialog(u"eventDetailDialog"_s)); // the dialog stays
}

// ---- Jobs -----------------------------------------------------------------------------------

void TstCareer::jobsNarrowAndWide_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("767") << 767;
    QTest::newRow("768") << 768;
}

void TstCareer::jobsNarrowAndWide()
{
    QFETCH(int, width);
    Career* career = openCareer({ width, 720 });
    QTest::mouseClick(career->tabs().at(3), Qt::LeftButton);
    settle();
    JobsView* jobs = jobsView();
    QVERIFY(jobs);
    const bool narrow = width < 768;
    QCOMPARE(jobs->isNarrow(), narrow);
    // In the narrow layout the pane does not exist, so code that uses detailPane() has to expect
    // null.
    QCOMPARE(jobs->detailPane() != nullptr, !narrow);
    if (!narrow) {
        QCOMPARE(jobs->listPane()->width(), JobsView::kListWidth);
        // The first job is selected without a click, so the pane has something to show from the
        // start.
        QCOMPARE(jobs->selectedJob()->id(), 101);
        QVERIFY(jobs->cards().at(0)->isMarked());
        QCOMPARE(texts(jobs->detailPane(), u"paneTitle"_s), QStringList { u"Junior Data Analyst"_s });
        // Another card becomes the selected job.
        QTest::mouseClick(jobs->cards().at(1), Qt::LeftButton);
        settle();
        QCOMPARE(jobs->selectedJob()->id(), 102);
        QVERIFY(!jobs->cards().at(0)->isMarked());
        QCOMPARE(texts(jobs->detailPane(), u"paneTitle"_s), QStringList { u"Marketing Assistant"_s });
        // In the wide layout a tap changes the pane and must not open a dialog as well.
        QVERIFY(!topDialog(u"jobDetailDialog"_s));
    } else {
        // Narrow, there is no pane for a mark to refer to, so no card is marked and a tap opens
        // the job's dialog instead.
        for (TappableCard* card : jobs->cards())
            QVERIFY(!card->isMarked());
        QTest::mouseClick(jobs->cards().at(1), Qt::LeftButton);
        QTRY_VERIFY(topDialog(u"jobDetailDialog"_s));
        QCOMPARE(texts(topDialog(u"jobDetailDialog"_s), u"jobDialogTitle"_s), QStringList { u"Marketing Assistant"_s });
    }
}

// A job counts as applied through any of three sources: its applied field, the status "applied" in
// any letter case, or an application made in this run. Applied takes precedence over closed, as
// the last row shows.
void TstCareer::appliedAndClosed_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("applied");
    QTest::addColumn<bool>("inSet");
    QTest::addColumn<QString>("chip"); // list card
    QTest::addColumn<QString>("pane"); // pane button
    QTest::addColumn<QString>("dialog"); // dialog button
    QTest::addColumn<bool>("enabled"); // both buttons
    QTest::newRow("open") << u"Open"_s << 0 << false << u"Internship"_s << u"Apply Now"_s << u"Apply Now"_s << true;
    // The pane's button says Closed, while the dialog's keeps "Apply Now" and is merely disabled.
    // The list card ignores the closing and goes on showing the job type.
    QTest::newRow("closed with spaces") << u" Closed "_s << 0 << false << u"Internship"_s << u"Closed"_s
                                        << u"Apply Now"_s << false;
    QTest::newRow("applied 1") << u"Open"_s << 1 << false << u"Applied"_s << u"Applied"_s << u"Applied"_s << false;
    QTest::newRow("status applied") << u"APPLIED"_s << 0 << false << u"Applied"_s << u"Applied"_s << u"Applied"_s
                                    << false;
    QTest::newRow("applied this run") << u"Open"_s << 0 << true << u"Applied"_s << u"Applied"_s << u"Applied"_s
                                      << false;
    QTest::newRow("closed, applied this run")
        << u"Closed"_s << 0 << true << u"Applied"_s << u"Applied"_s << u"Applied"_s << false;
}

void TstCareer::appliedAndClosed()
{
    QFETCH(QString, status);
    QFETCH(int, applied);
    QFETCH(bool, inSet);
    QFETCH(QString, chip);
    QFETCH(QString, pane);
    QFETCH(QString, dialog);
    QFETCH(bool, enabled);
    answerJobs({ job(7, u"The Job"_s, status, applied) });
    Career* career = openCareer({ 1280, 720 });
    // Marked before the tab is opened, so the jobs view is built with the mark already in place.
    // The 7 has to match the id of the job scripted above.
    if (inSet)
        AppProvider::registry().of<JobApplicationProvider>().markJobAsApplied(7);
    QTest::mouseClick(career->tabs().at(3), Qt::LeftButton);
    settle();
    JobsView* jobs = jobsView();
    QCOMPARE(texts(jobs, u"jobCardChip"_s), QStringList { chip });
    auto* paneButton = jobs->detailPane()->findChild<QPushButton*>(u"paneApply"_s);
    QCOMPARE(paneButton->text(), pane);
    QCOMPARE(paneButton->isEnabled(), enabled);
    auto* statusChip = jobs->detailPane()->findChild<QLabel*>(u"paneStatusChip"_s);
    // The chip shows the status as sent, spaces included; for its "closed" property the text is
    // trimmed and lowered, so " Closed " sets it too.
    QCOMPARE(statusChip->text(), status);
    QCOMPARE(statusChip->property("closed").toBool(), status.trimmed().toLower() == u"closed");

    // At this width a tap would only fill the pane, so the dialog is opened directly.
    showJobDetailDialog(jobs, jobs->selectedJob().value());
    QTRY_VERIFY(topDialog(u"jobDetailDialog"_s));
    auto* dialogButton = topDialog(u"jobDetailDialog"_s)->findChild<QPushButton*>(u"jobDialogApply"_s);
    QCOMPARE(dialogButton->text(), dialog);
    QCOMPARE(dialogButton->isEnabled(), enabled);
}

// Pane and dialog filter differently. "Active" is hidden in the pane but shown in the dialog, an
// empty text keeps the pane's heading but gets no text in the dialog, and "N/A" is dropped by
// both.
void TstCareer::responsibilities_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inPane");
    QTest::addColumn<bool>("inDialog");
    QTest::newRow("Active") << u"Active"_s << false << true;
    QTest::newRow("N/A") << u"N/A"_s << false << false;
    QTest::newRow("empty") << QString() << true << false;
    QTest::newRow("text") << u"Weekly reports"_s << true << true;
}

void TstCareer::responsibilities()
{
    QFETCH(QString, text);
    QFETCH(bool, inPane);
    QFETCH(bool, inDialog);
    answerJobs({ job(7, u"The Job"_s, u"Open"_s, 0, text) });
    Career* career = openCareer({ 1280, 720 });
    QTest::mouseClick(career->tabs().at(3), Qt::LeftButton);
    settle();
    JobsView* jobs = jobsView();
    // Looks for the heading and not its text: a hidden section has no heading widget at all.
    QCOMPARE(jobs->detailPane()->findChild<QLabel*>(u"paneResponsibilitiesHeading"_s) != nullptr, inPane);
    showJobDetailDialog(jobs, jobs->selectedJob().value());
    QTRY_VERIFY(topDialog(u"jobDetailDialog"_s));
    auto* shown = topDialog(u"jobDetailDialog"_s)->findChild<QLabel*>(u"jobDialogResponsibilities"_s);
    QCOMPARE(shown != nullptr, inDialog);
    if (shown)
        QCOMPARE(shown->text(), text);
}

void TstCareer::resumePickerListsAndPreviews()
{
    platform::UrlLauncherTestDouble launcher;
    const QString pdf = m_shell.stub.origin() + u"/cv.pdf"_s;
    // The first resume has neither type nor file, so it is labelled "RESUME Resume" and gets no
    // preview button. The second one's type is shown in capitals.
    answerResumes({ QJsonObject { { u"updatedAt"_s, u"2025-03-01"_s } },
        QJsonObject { { u"resumeType"_s, u"technical"_s }, { u"pdf"_s, pdf } } });
    Career* career = openCareer({ 1280, 720 });
    QTest::mouseClick(career->tabs().at(3), Qt::LeftButton);
    settle();
    // Empties the log so that the count below covers just the request made by opening the picker.
    m_shell.stub.clearRequests();
    QTest::mouseClick(jobsView()->detailPane()->findChild<QPushButton*>(u"paneApply"_s), Qt::LeftButton);
    // Either dialog name is accepted here, and the wait for the provider follows before the
    // picker's content is read.
    QTRY_VERIFY(topDialog(u"resumeSelectionDialog"_s) || topDialog(u"resumePicker"_s));
    QTRY_VERIFY(!AppProvider::registry().of<ResumeBuilderProvider>().isLoading());
    settle();
    // Reloaded as it opened.
    QCOMPARE(m_shell.stub.requestsTo(kApis, u"get_profile_case"_s).size(), 1);
    auto* picker = m_shell.window->findChild<ResumePicker*>();
    QVERIFY(picker);
    QCOMPARE(texts(picker, u"resumePickerTitle"_s), QStringList { u"Select Resume to Apply"_s });
    QCOMPARE(texts(picker, u"resumeApplicant"_s), QStringList { u"Applicant: Amara Okafor (amara@velmora.example)"_s });
    QCOMPARE(texts(picker, u"resumeLabel"_s), (QStringList { u"RESUME Resume"_s, u"TECHNICAL Resume"_s }));
    const QList<QPushButton*> previews = picker->findChildren<QPushButton*>(u"resumePreview"_s);
    // One button for two resumes: only the one with a file can be previewed.
    QCOMPARE(previews.size(), 1);
    QTest::mouseClick(previews.first(), Qt::LeftButton);
    QCOMPARE(launcher.launched(), QList<QUrl> { QUrl(pdf) });

    // The first resume is chosen from the start, so submitting without a click uses that one.
    QCOMPARE(picker->chosenIndex(), 0);
    picker->findChildren<QRadioButton*>(u"resumeRadio"_s).at(1)->click();
    settle();
    QCOMPARE(picker->chosenIndex(), 1);

    // No resumes: the picker says so and only closes.
    picker->findChild<QPushButton*>(u"resumePickerCancel"_s)->click();
    // Waits until the old picker is deleted, since the later findChild() could otherwise return it
    // again.
    QTRY_VERIFY(!m_shell.window->findChild<ResumePicker*>());
    // Scripted between the two openings; the picker loads anew each time, so the second one gets
    // the empty list.
    answerResumes({});
    showResumeSelectionDialog(jobsView(), jobsView()->selectedJob().value());
    QTRY_VERIFY(!AppProvider::registry().of<ResumeBuilderProvider>().isLoading());
    settle();
    picker = m_shell.window->findChild<ResumePicker*>();
    QVERIFY(picker);
    QCOMPARE(texts(picker, u"resumePickerTitle"_s), QStringList { u"No Resume Found"_s });
    QVERIFY(!picker->findChild<QPushButton*>(u"resumePickerSubmit"_s));
}

// The status is a field in the reply's JSON and decides whether the application was taken. The
// snack bar shows the server's message, or a fixed sentence if a taken application has none.
void TstCareer::applicationRefusedAndTaken_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("snack");
    QTest::newRow("refused") << QJsonObject { { u"status"_s, 400 }, { u"message"_s, u"Resume required"_s } } << false
                             << u"Resume required"_s;
    QTest::newRow("taken with a message")
        << QJsonObject { { u"status"_s, 200 }, { u"message"_s, u"Received"_s } } << true << u"Received"_s;
    QTest::newRow("taken without one") << QJsonObject { { u"status"_s, 200 } } << true
                                       << u"Application submitted successfully"_s;
}

void TstCareer::applicationRefusedAndTaken()
{
    QFETCH(QJsonObject, reply);
    QFETCH(bool, taken);
    QFETCH(QString, snack);
    // Replaces the immediate answer from init(). Without the delay the reply could arrive before
    // the checks on the spinner and the disabled buttons have run.
    StubAnswer slow = StubAnswer::json(reply);
    slow.delayMs = 400; // time to see the picker while it waits
    m_shell.answerByDefault(kApis, u"apply_job_post"_s, slow);
    Career* career = openCareer({ 1280, 720 });
    QTest::mouseClick(career->tabs().at(3), Qt::LeftButton);
    settle();
    QTest::mouseClick(jobsView()->detailPane()->findChild<QPushButton*>(u"paneApply"_s), Qt::LeftButton);
    QTRY_VERIFY(!AppProvider::registry().of<ResumeBuilderProvider>().isLoading());
    settle();
    auto* picker = m_shell.window->findChild<ResumePicker*>();
    QVERIFY(picker);
    QTest::mouseClick(picker->findChild<QPushButton*>(u"resumePickerSubmit"_s), Qt::LeftButton);
    // While it is sent both buttons wait.
    QTRY_VERIFY(picker->findChild<platform::CircularProgressIndicator*>(u"submitSpinner"_s));
    settle();
    QVERIFY(AppProvider::registry().of<JobApplicationProvider>().isApplying());
    // Both buttons are disabled while the request is out, so a second click cannot send another;
    // the count of one request further down agrees with that.
    QVERIFY(!visible<QPushButton>(picker, u"resumePickerCancel"_s)->isEnabled());
    QVERIFY(!visible<QPushButton>(picker, u"resumePickerSubmit"_s)->isEnabled());
    // The snack bar appears with the reply, so this wait also marks the end of the request.
    QTRY_VERIFY(platform::SnackBar::current(m_shell.window.get()));
    QCOMPARE(platform::SnackBar::current(m_shell.window.get())->message(), snack);
    const QList<RecordedRequest> sent = m_shell.stub.requestsTo(kApis, u"apply_job_post"_s);
    QCOMPARE(sent.size(), 1);
    // The wide layout had selected the first job, number 101. Recorded values are compared as
    // text.
    QCOMPARE(sent.first().value(u"job_id"_s), u"101"_s);
    settle();
    // Looked up again and not read through the picker variable, which may point to a deleted
    // widget by now. A refused application leaves the picker open for another try.
    QCOMPARE(m_shell.window->findChild<ResumePicker*>() != nullptr, !taken);
    QCOMPARE(texts(jobsView(), u"jobCardChip"_s).first(), taken ? u"Applied"_s : u"Internship"_s);
    QCOMPARE(jobsView()->detailPane()->findChild<QPushButton*>(u"paneApply"_s)->text(),
        taken ? u"Applied"_s : u"Apply Now"_s);
}

// Signs in a second student after the first within one run and checks that nothing of the first is
// shown.
void TstCareer::secondStudentSeesOwnData()
{
    Career* career = openCareer({ 1280, 720 });
    QTest::mouseClick(career->tabs().at(3), Qt::LeftButton);
    settle();
    QCOMPARE(texts(jobsView(), u"jobCardTitle"_s).first(), u"Junior Data Analyst"_s);
    m_shell.closeWindow();
    // Clears the providers in place and does not call freshProviders(), since new ones would be
    // empty anyway and the test would prove nothing.
    AppProvider::clearAllProviders();

    QJsonObject other = shell::loginRecord();
    other.insert(u"student_id"_s, u"20991"_s);
    other.insert(u"token"_s, u"tok-456"_s);
    // Answers by the student number in the request: 20991 gets the second set, any other number
    // the first. A request still carrying the old number would therefore show up as "First's job".
    // The answers are captured by copy because the handler outlives this call.
    const auto forSecond = [](const StubAnswer& mine, const StubAnswer& theirs) {
        return [mine, theirs](const RecordedRequest& r) { return r.value(u"std_id"_s) == u"20991" ? theirs : mine; };
    };
    // These replies have no status field, and their jobs and events are shown all the same.
    m_shell.stub.setHandler(kApis, u"fetch_jobs_get"_s,
        forSecond(StubAnswer::json(QJsonObject { { u"jobs"_s, QJsonArray { job(1, u"First's job"_s) } } }),
            StubAnswer::json(QJsonObject { { u"jobs"_s, QJsonArray { job(2, u"Second's job"_s) } } })));
    m_shell.stub.setHandler(kApis, u"eevents_get"_s,
        forSecond(StubAnswer::json(QJsonObject {
                      { u"data"_s, QJsonArray { careerEvent(u"First's fair"_s, QDate::currentDate()) } } }),
            StubAnswer::json(
                QJsonObject { { u"data"_s, QJsonArray { careerEvent(u"Second's fair"_s, QDate::currentDate()) } } })));
    shell::ShellFixture::signIn(other);
    career = openCareer({ 1280, 720 });
    QCOMPARE(texts(dashboardView(), u"eventTileTitle"_s), QStringList { u"Second's fair"_s });
    QCOMPARE(texts(dashboardView(), u"jobCardTitle"_s), QStringList { u"Second's job"_s });
    QTest::mouseClick(career->tabs().at(3), Qt::LeftButton);
    settle();
    QCOMPARE(texts(jobsView(), u"jobCardTitle"_s), QStringList { u"Second's job"_s });
}

// As `./run.sh` shows it: the demo student's dashboard is filled, and an application through the
// picker marks the job.
void TstCareer::demoStudentAppliesThroughThePicker()
{
    DemoBackend demo(QStringLiteral(VELMORA_DEMO_DATA));
    // A port of 0 means that the server could not start listening.
    QVERIFY(demo.stub().listenLocal() != 0);
    // Has to be set before the providers are made and the sign-in is sent, so that both go to the
    // demo backend.
    qputenv("VELMORA_BASE_URL", demo.stub().apiBase().toUtf8());
    // Runs on an early return from a failed check too. Without it screenshots(), which comes next,
    // would keep talking to a backend that no longer exists.
    const auto restore = qScopeGuard([this] { qputenv("VELMORA_BASE_URL", m_shell.stub.apiBase().toUtf8()); });
    shell::ShellFixture::freshProviders();
    QVERIFY(!signInAtDemoBackend().isEmpty());
    platform::PreferenceStore::instance().setBool(PreferenceKeys::isTutorialShown, true);

    Career* career = openCareer({ 1280, 720 });
    DashboardView* view = dashboardView();
    QCOMPARE(texts(view, u"jobCardTitle"_s).size(), 3);
    QCOMPARE(texts(view, u"cardTitle"_s).size(), 3);
    QCOMPARE(texts(view, u"progressPercent"_s).size(), 1);
    QVERIFY(!view->findChildren<TappableCard*>(u"eventTile"_s).isEmpty());

    QTest::mouseClick(career->tabs().at(3), Qt::LeftButton);
    settle();
    QCOMPARE(jobsView()->selectedJob()->id(), 101);
    QTest::mouseClick(jobsView()->detailPane()->findChild<QPushButton*>(u"paneApply"_s), Qt::LeftButton);
    QTRY_VERIFY(m_shell.window->findChild<ResumePicker*>());
    QTRY_VERIFY(!AppProvider::registry().of<ResumeBuilderProvider>().isLoading());
    settle();
    auto* picker = m_shell.window->findChild<ResumePicker*>();
    QCOMPARE(texts(picker, u"resumeLabel"_s), QStringList { u"GENERAL Resume"_s });
    QTest::mouseClick(picker->findChild<QPushButton*>(u"resumePickerSubmit"_s), Qt::LeftButton);
    QTRY_VERIFY(!m_shell.window->findChild<ResumePicker*>());
    settle();
    QCOMPARE(texts(jobsView(), u"jobCardChip"_s).first(), u"Applied"_s);
    QCOMPARE(platform::SnackBar::current(m_shell.window.get())->message(), u"Application submitted successfully"_s);
    // Closed here and not left to cleanup(), because the demo backend is destroyed when this
    // function ends and the screen should not outlive it.
    m_shell.closeWindow();
}

// Saves pictures of the screen and its dialogs at two window sizes. The checks along the way make
// sure that each dialog is really open before it is captured.
void TstCareer::screenshots()
{
    const QDate today = QDate::currentDate();
    answerEvents({ careerEvent(u"Spring Career Fair"_s, today),
        careerEvent(u"Mock Interview Clinic"_s, today, u"Workshop"_s, 1, u"https://meet.example.com/x"_s),
        careerEvent(u"Resume Review"_s, today.day() < 20 ? today.addDays(3) : today.addDays(-3), u"workshop"_s) });
    answerScores({ workshop(u"Interview Skills"_s, std::pair { 16, 20 }, 2),
        workshop(u"CV and Cover Letters"_s, std::pair { 6, 10 }, 1),
        workshop(u"Workplace Communication"_s, std::nullopt, 0) });
    // One open, one applied and one closed job, so the pictures show the three states side by
    // side.
    answerJobs({ job(101, u"Junior Data Analyst"_s), job(102, u"Marketing Assistant"_s, u"Open"_s, 1),
        job(103, u"Frontend Developer Intern"_s, u" Closed "_s) });
    for (const QSize size : { QSize(1280, 720), QSize(800, 620) }) {
        const QString tag = u"%1x%2"_s.arg(size.width()).arg(size.height());
        Career* career = openCareer(size);
        QVERIFY(screen::saveScreenshot(*career, u"career_dashboard_"_s + tag));
        // An empty or unpainted screen has few colours, so this catches a picture that was saved
        // but shows nothing.
        QVERIFY(colourCount(screen::widgetImage(*career)) > 40);
        if (size.width() == 1280) {
            QTest::mouseClick(visible<TappableCard>(dashboardView(), u"eventTile"_s), Qt::LeftButton);
            QTRY_VERIFY(topDialog(u"eventDetailDialog"_s));
            settle();
            QVERIFY(screen::saveScreenshot(*topDialog(u"eventDetailDialog"_s), u"career_event_dialog"_s));
            topDialog(u"eventDetailDialog"_s)->findChild<QPushButton*>(u"eventDetailClose"_s)->click();
            QTRY_VERIFY(!topDialog(u"eventDetailDialog"_s));
        }
        QTest::mouseClick(career->tabs().at(3), Qt::LeftButton);
        settle();
        QVERIFY(screen::saveScreenshot(*career, u"career_jobs_"_s + tag));
        if (size.width() == 800) {
            // 760 is below the 768 switch, so the jobs view turns narrow and a tap opens the
            // dialog. The navigator's geometry is set by hand along with the window's.
            m_shell.window->resize(760, 620);
            m_shell.nav->setGeometry(QRect(0, 0, 760, 620));
            settle();
            QTest::mouseClick(jobsView()->cards().at(0), Qt::LeftButton);
            QTRY_VERIFY(topDialog(u"jobDetailDialog"_s));
            settle();
            QVERIFY(screen::saveScreenshot(*topDialog(u"jobDetailDialog"_s), u"career_job_dialog_760x620"_s));
            // In the narrow layout the picker is reached through the dialog's button, in the wide
            // one through the pane's; both lead to the same wait below.
            topDialog(u"jobDetailDialog"_s)->findChild<QPushButton*>(u"jobDialogApply"_s)->click();
        } else {
            QTest::mouseClick(jobsView()->detailPane()->findChild<QPushButton*>(u"paneApply"_s), Qt::LeftButton);
        }
        QTRY_VERIFY(m_shell.window->findChild<ResumePicker*>());
        QTRY_VERIFY(!AppProvider::registry().of<ResumeBuilderProvider>().isLoading());
        settle();
        QVERIFY(screen::saveScreenshot(*m_shell.window->findChild<ResumePicker*>(), u"career_resume_picker_"_s + tag));
        // The next round opens a window of its own, so this one has to be gone first.
        m_shell.closeWindow();
        settle();
    }
}

// Creates the QApplication that widgets need and runs the slots. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstCareer)
#include "tst_career.moc"
