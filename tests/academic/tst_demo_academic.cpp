/*
 * Runs the same three pages end to end on the demo data, with requests going to a backend started
 * inside the test process. The backend is started once and its address is passed on through an
 * environment variable; each data row then gets new providers and a real sign-in. Expected counts
 * and percentages come from the demo data, so a change there has to be followed here. The log is
 * captured throughout and searched after each row.
 */
#include <QLoggingCategory>
#include <QTest>

#include "../support/demo_sign_in.h"
#include "../support/log_capture.h"
#include "../widgets_shell/screenshot.h"
#include "academic_support.h"
#include "app/providers/attendance_provider.h"
#include "app/providers/courses_model_provider.h"
#include "app/providers/timetable_main_provider.h"
#include "platform/ui/url_launcher.h"
#include "platform/widgets/doughnut_chart.h"
#include "presentation/screens/dashboard/pages/attendance/attendance_header.h"
#include "presentation/screens/dashboard/pages/attendance/attendance_history_list.h"
#include "presentation/screens/dashboard/pages/attendance/attendance_history_model.h"
#include "presentation/screens/dashboard/pages/attendance/attendance_page.h"
#include "presentation/screens/dashboard/pages/attendance/attendance_tile.h"
#include "presentation/screens/dashboard/pages/courses/course_card.h"
#include "presentation/screens/dashboard/pages/courses/courses_page.h"
#include "presentation/screens/dashboard/pages/timetable/timetable_entry_card.h"
#include "presentation/screens/dashboard/pages/timetable/timetable_page.h"
#include "presentation/widgets/custom_main_button.h"
#include "presentation/widgets/global_app_bar.h"

using namespace Qt::StringLiterals;

// The demo student's week, attendance and courses as the demo backend serves them, read without
// a failure line; and screenshots of the three screens at two window sizes for a person to look at.
class TstDemoAcademic final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void weekAndOnlineClasses_data();
    void weekAndOnlineClasses();
    void courseToAttendance_data();
    void courseToAttendance();

private:
    // A pointer because the backend is created in initTestCase() and not with the test object.
    // Members are destroyed in reverse order, so the fixture declared after it goes first, while
    // the backend still exists.
    std::unique_ptr<DemoBackend> m_backend;
    notices::PageFixture m_fixture;
};

namespace {

// Fragments of log lines that report data left out or a load that failed. One line containing any
// of them fails the row in cleanup(), even if the page looked right.
const QStringList kFailureLines { u"skipped"_s, u"not read"_s, u"not refreshed"_s, u"not loaded"_s, u"not a list"_s };

// Shared by both data functions, so each test runs once per window size and saves its screenshots
// for both.
void addSizes()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("800x620") << QSize(800, 620);
}

// Gives for example 800x620. It ends the screenshot's file name, so the second row does not
// overwrite the picture from the first.
QString sizeName(QSize size)
{
    return QString::number(size.width()) + u'x' + QString::number(size.height());
}

}

void TstDemoAcademic::initTestCase()
{
    LogCapture::install();
    // Switches on the program's debug output as well, so that the search in cleanup() also covers
    // messages of that level.
    QLoggingCategory::setFilterRules(u"velmora.*.debug=true"_s);
    AppFonts::load(AppAssets::root());
    m_backend = std::make_unique<DemoBackend>(QStringLiteral(VELMORA_DEMO_DATA));
    // Port 0 means that the backend could not listen. Failing here stops the run before any test
    // sends a request.
    QVERIFY(m_backend->stub().listenLocal() != 0);
    // Set once the port is known and before init() signs in, so that the requests find their way
    // to this backend.
    qputenv("VELMORA_BASE_URL", m_backend->stub().apiBase().toUtf8());
}

void TstDemoAcademic::init()
{
    shell::ShellFixture::freshProviders();
    // An empty token means that the sign-in failed. The row stops here instead of failing later
    // with pages that have no data.
    QVERIFY(!signInAtDemoBackend().value(u"token"_s).toString().isEmpty());
    // Comes after the sign-in, so the search in cleanup() covers only what the test itself logged.
    LogCapture::clear();
}

void TstDemoAcademic::cleanup()
{
    QCOMPARE(LogCapture::linesContaining(kFailureLines), QStringList());
    m_fixture.close();
}

void TstDemoAcademic::weekAndOnlineClasses_data()
{
    addSizes();
}

void TstDemoAcademic::weekAndOnlineClasses()
{
    QFETCH(QSize, size);
    platform::UrlLauncherTestDouble launcher;
    auto* page = m_fixture.open<TimetablePage>(size);
    QVERIFY(page);
    auto& provider = AppProvider::registry().of<TimetableMainProvider>();
    QTRY_VERIFY(!provider.timetableList().isEmpty() && !provider.isLoading());
    // Every weekday has classes.
    for (int day = 6; day >= 1; --day) {
        QTest::mouseClick(page->header()->chips().at(day), Qt::LeftButton);
        QTRY_VERIFY(!provider.isLoading());
        // Checked before the loop over the cards, which would pass without comparing anything on
        // an empty day.
        QVERIFY2(!page->listView()->cards().isEmpty(), qPrintable(provider.weekDays().at(day)));
        for (const TimetableEntryCard* card : page->listView()->cards())
            QCOMPARE(card->entry().day(), provider.weekDays().at(day));
    }
    // Tuesday's online class opens its meeting page; Sunday's has no link.
    TimetableEntryCard* online = nullptr;
    for (TimetableEntryCard* card : page->listView()->cards())
        if (card->joinButton())
            online = card;
    QVERIFY(online);
    QTRY_VERIFY(online->joinButton()->isVisible());
    QVERIFY(screen::saveScreenshot(*page, u"timetable_tuesday_"_s + sizeName(size)));
    QTest::mouseClick(online->joinButton(), Qt::LeftButton);
    QCOMPARE(launcher.launched().size(), 1);
    // The meeting link points to the backend's own origin, whose port is known only at run time,
    // so the expected address is put together here.
    QCOMPARE(launcher.launched().first().toString(), m_backend->stub().origin() + u"/meet/technical-writing"_s);

    QTest::mouseClick(page->header()->chips().at(6), Qt::LeftButton);
    QTRY_VERIFY(!provider.isLoading());
    CustomMainButton* noLink = nullptr;
    for (TimetableEntryCard* card : page->listView()->cards())
        if (card->joinButton())
            noLink = card->joinButton();
    QVERIFY(noLink);
    QTRY_VERIFY(noLink->isVisible());
    QTest::mouseClick(noLink, Qt::LeftButton);
    // Still 1, the launch from Tuesday. The click on a class without a link must not add another.
    QCOMPARE(launcher.launched().size(), 1);
}

void TstDemoAcademic::courseToAttendance_data()
{
    addSizes();
}

void TstDemoAcademic::courseToAttendance()
{
    QFETCH(QSize, size);
    auto& courses = AppProvider::registry().of<CoursesModelProvider>();
    // Awaited before the page opens, so the eight courses are already in the provider when the
    // cards are counted.
    QCoro::waitFor(courses.fetchCourses());
    QCOMPARE(courses.subjectsList().size(), 8);
    for (const Subjects& subject : courses.subjectsList())
        QCOMPARE(subject.sectionName(), u"BSCS-3A"_s);
    auto* page = m_fixture.open<CoursesPage>(size);
    QVERIFY(page);
    QCOMPARE(page->cards().size(), 8);
    QVERIFY(screen::saveScreenshot(*page, u"courses_"_s + sizeName(size)));

    // The drawer's visit first: the overall figures and every record.
    m_fixture.shell.nav->pushNamed(u"/attendancePage"_s);
    AttendancePage* overall = nullptr;
    QTRY_VERIFY((overall = qobject_cast<AttendancePage*>(m_fixture.top())));
    QTRY_VERIFY(!overall->provider().isLoading());
    QCOMPARE(overall->appBar()->title(), u"Attendance"_s);
    QCOMPARE(overall->header()->chartSection()->centreText(), u"77%"_s);
    QCOMPARE(overall->historyList()->tiles().size(), 48);
    // A set, because only the presence of all four statuses matters, not their order or how often
    // they occur among the 48 records.
    QSet<QString> statuses;
    for (const AttendanceTile& tile : overall->historyList()->tiles())
        statuses << tile.statusText();
    QCOMPARE(statuses, (QSet<QString> { u"Present"_s, u"Absent"_s, u"Excused"_s, u"Bunk"_s }));
    m_fixture.shell.nav->pop();
    QTRY_COMPARE(m_fixture.top(), static_cast<QWidget*>(page));

    CourseCard* card = page->cards().first();
    QTRY_VERIFY(card->button()->isVisible());
    QTest::mouseClick(card->button(), Qt::LeftButton);
    AttendancePage* attendance = nullptr;
    QTRY_VERIFY((attendance = qobject_cast<AttendancePage*>(m_fixture.top())));
    QTRY_VERIFY(!attendance->provider().isLoading());
    // Taken from the provider and not written out, so the title and the records are compared with
    // whatever course the demo data lists first.
    const QString name = courses.subjectsList().first().subjectName().value_or(QString());
    QCOMPARE(attendance->appBar()->title(), name);
    // Guards the loop below, which would pass on an empty history without having compared a single
    // title.
    QVERIFY(!attendance->historyList()->tiles().isEmpty());
    for (const AttendanceTile& tile : attendance->historyList()->tiles())
        QCOMPARE(tile.title(), name);
    QVERIFY(attendance->provider().attendance()->totalPresent().has_value());
    // The chart draws itself in with an animation. Waiting for its end keeps a half-drawn ring out
    // of the screenshot.
    QTRY_VERIFY(!attendance->header()->chartSection()->chart()->isSweeping());
    QVERIFY(screen::saveScreenshot(*attendance, u"attendance_subject_"_s + sizeName(size)));
}

QTEST_MAIN(TstDemoAcademic)
#include "tst_demo_academic.moc"
