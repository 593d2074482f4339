/*
 * Drives the timetable, attendance and courses pages as real widgets against a scripted backend
 * and compares what they show with what the backend sent. A test sets a default answer for an
 * endpoint, opens the page, and then often scripts one different answer to see how the page reacts
 * to it. The pages load through providers that live in the application's registry, so the tests
 * read those same objects to learn when a load has ended. Default answers have to be in place
 * before a page opens, because opening it already sends requests. Sign-in and closing are repeated
 * around each test and each data row.
 */
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include "academic_support.h"
#include "app/constants/app_colors.h"
#include "app/providers/attendance_provider.h"
#include "app/providers/courses_model_provider.h"
#include "app/providers/timetable_main_provider.h"
#include "platform/ui/snack_bar.h"
#include "platform/ui/url_launcher.h"
#include "platform/widgets/fitted_label.h"
#include "platform/widgets/refresh_indicator.h"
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
#include "presentation/widgets/custom_text_field_helper.h"
#include "presentation/widgets/global_app_bar.h"
#include "presentation/widgets/shimmer_placeholder.h"
#include "screen_capture.h"

using namespace Qt::StringLiterals;
using namespace academic;

// Lets the data tables carry these types in their columns. The macro specialises a Qt template, so
// it has to stand at global scope, ahead of the unnamed namespace and of the first use in a
// column.
Q_DECLARE_METATYPE(StubAnswer)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

const QSize kWindow(1280, 720);
const QString kApi = u"vle_apis.php"_s;

// Keeps the order of the cards, which the tests rely on. A card without a subject adds an empty
// string and is not left out, so the length of the list still equals the number of cards.
QStringList subjectsOf(const QList<TimetableEntryCard*>& cards)
{
    QStringList subjects;
    for (const TimetableEntryCard* card : cards)
        subjects << card->entry().subject().value_or(QString());
    return subjects;
}

// Takes the provider's stored classes, not the cards on screen. The provider holds the whole week
// while the list shows one day, so the two overloads tell a wrong filter from a wrong list.
QStringList subjectsOf(const QList<TimetableResult>& classes)
{
    QStringList subjects;
    for (const TimetableResult& entry : classes)
        subjects << entry.subject().value_or(QString());
    return subjects;
}

// Gives an empty string when no snack bar is up, so a test can expect "no message" with the same
// comparison it uses for a text.
QString snackText(const QWidget* context)
{
    const platform::SnackBar* bar = platform::SnackBar::current(context);
    return bar ? bar->message() : QString();
}

}

class TstAcademic final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before the first test, whereas init() and cleanup() run around each test function
    // and, in a data-driven one, around each row.
    void initTestCase();
    void init();
    void cleanup();

    void timetableDays_data();
    void timetableDays();
    void timetableFailureKeepsTheWeek();
    void timetableLoadingAndEmptyLook();
    void firstVisitAsksOnce();
    void chipColours();
    void laterChipWins();
    void joinButton_data();
    void joinButton();
    void entryCardRows();

    void percentages_data();
    void percentages();
    void chartAndLegend();
    void attendanceReplies_data();
    void attendanceReplies();
    void attendanceQuery();
    void pageClosedWhileWaiting();
    void tiles_data();
    void tiles();

    void coursesReplies_data();
    void coursesReplies();
    void viewAttendanceOpensTheSubject();
    void coursesRefreshOnF5();

private:
    TimetablePage* openTimetable(const StubAnswer& answer, QSize size = kWindow);
    AttendancePage* openAttendance(const StubAnswer& answer);

    notices::PageFixture m_fixture;
};

// Loads the fonts before the first page is built, since text is measured with them, and starts the
// fixture that the whole run shares.
void TstAcademic::initTestCase()
{
    AppFonts::load(AppAssets::root());
    m_fixture.start();
}

void TstAcademic::init()
{
    m_fixture.signIn();
}

// The default locale is process-wide and timetableDays() changes it, so it is put back here and
// not at the end of that test: Qt Test calls cleanup() even after a failed comparison has left the
// test early.
void TstAcademic::cleanup()
{
    QLocale::setDefault(QLocale::c());
    m_fixture.close();
}

// Opens the page and returns once its first load is over. Gives nullptr when the page does not
// open or the load does not end within the wait, so callers check the pointer with QVERIFY before
// using it.
TimetablePage* TstAcademic::openTimetable(const StubAnswer& answer, QSize size)
{
    m_fixture.shell.answerByDefault(kApi, u"std_timetable_api"_s, answer);
    auto* page = m_fixture.open<TimetablePage>(size);
    if (!page)
        return nullptr;
    auto& provider = AppProvider::registry().of<TimetableMainProvider>();
    // Both conditions are needed. A provider that has not started yet is not loading either, so
    // testing isLoading() alone could end the wait before the first request has even left.
    if (!QTest::qWaitFor([&] {
            return !m_fixture.shell.stub.requestsTo(kApi, u"std_timetable_api"_s).isEmpty() && !provider.isLoading();
        }))
        return nullptr;
    return page;
}

// Same contract as openTimetable(), but waits on the provider that belongs to the page. The
// AttendanceProvider in the registry is another object; the tests use it to hand a subject over to
// the next page.
AttendancePage* TstAcademic::openAttendance(const StubAnswer& answer)
{
    m_fixture.shell.answerByDefault(kApi, u"std_subject_attendance_api"_s, answer);
    auto* page = m_fixture.open<AttendancePage>(kWindow);
    if (!page || !QTest::qWaitFor([page] { return !page->provider().isLoading(); }))
        return nullptr;
    return page;
}

// ---- Timetable ----

void TstAcademic::timetableDays_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QJsonArray>("classes");
    QTest::addColumn<QStringList>("shown");
    // The day name is taken from today, so the rows hold on whichever day the tests run. Of the
    // four classes, "Someday" and the lower-case day name must not match, which leaves First and
    // Third.
    const QString day = today();
    QJsonArray mixed { lesson(day, u"First"_s), lesson(u"Someday"_s, u"Elsewhere"_s), lesson(day.toLower(), u"Lower"_s),
        lesson(day, u"Third"_s) };
    QTest::newRow("exact day only") << u"C"_s << mixed << QStringList { u"First"_s, u"Third"_s };
    QJsonArray bad = mixed;
    // Two bad entries, a class whose teacher is a number and a bare string, go in at positions 1
    // and 2. Third comes after both, so its card proves that reading went on past them.
    QJsonObject broken = lesson(day, u"Broken"_s);
    broken.insert(u"teacher"_s, 12);
    bad.insert(1, broken);
    bad.insert(2, u"not a class"_s);
    QTest::newRow("a bad class skipped") << u"C"_s << bad << QStringList { u"First"_s, u"Third"_s };
    // The backend's days are English: a German desktop still lists today's classes.
    QTest::newRow("German desktop") << u"de_DE"_s << mixed << QStringList { u"First"_s, u"Third"_s };
    QTest::newRow("no classes") << u"C"_s << QJsonArray() << QStringList();
}

void TstAcademic::timetableDays()
{
    QFETCH(QString, locale);
    QFETCH(QJsonArray, classes);
    QFETCH(QStringList, shown);
    // Has to come before the page opens, so that the day lookup and the header's texts are made
    // under the row's locale.
    QLocale::setDefault(QLocale(locale));
    TimetablePage* page = openTimetable(week(classes));
    QVERIFY(page);
    QCOMPARE(page->shownBody(), page->listView());
    QCOMPARE(subjectsOf(page->listView()->cards()), shown);
    QCOMPARE(page->listView()->showsEmptyText(), shown.isEmpty());
    // The expected date is formatted with the C locale whatever the row's locale is: the month
    // name, like the chip labels below, stays English on a German desktop.
    QCOMPARE(page->header()->dateText(), QLocale::c().toString(QDate::currentDate(), u"dd MMM, yyyy"_s));
    QStringList labels;
    for (const WeekDayChip* chip : page->header()->chips())
        labels << chip->text();
    QCOMPARE(labels, (QStringList { u"Mon"_s, u"Tue"_s, u"Wed"_s, u"Thu"_s, u"Fri"_s, u"Sat"_s, u"Sun"_s }));
}

// A failed reload must leave the stored week alone. Three kinds of failure are tried in turn on
// one page: an HTTP error, a result that is text where a list is expected, and an object with no
// result at all.
void TstAcademic::timetableFailureKeepsTheWeek()
{
    TimetablePage* page = openTimetable(week({ lesson(u"Monday"_s, u"Kept"_s), lesson(u"Tuesday"_s, u"Other"_s) }));
    QVERIFY(page);
    auto& provider = AppProvider::registry().of<TimetableMainProvider>();
    for (const StubAnswer& failure : { StubAnswer::raw("down", 500, "text/plain"),
             StubAnswer::json(QJsonObject { { u"timetable_result"_s, u"none"_s } }),
             StubAnswer::json(QJsonObject {}) }) {
        // Valid for one request only, the one that selecting a day sends. The default answer with
        // the two classes stays behind it.
        m_fixture.shell.stub.script(kApi, u"std_timetable_api"_s, failure, 1);
        page->header()->selectDay(0);
        QTRY_VERIFY(!provider.isLoading());
        // Monday is selected, so one card is shown, while the provider still holds both classes.
        // Checking the two together shows that neither the view nor the stored list was emptied.
        QCOMPARE(subjectsOf(page->listView()->cards()), QStringList { u"Kept"_s });
        QCOMPARE(provider.timetableList().size(), 2);
    }
}

void TstAcademic::timetableLoadingAndEmptyLook()
{
    // While loading: five rows, each headed by a block 14 high.
    ShimmerListView shimmer;
    shimmer.resize(kWindow);
    shimmer.show();
    // Lets the pending layout events run. Without this the boxes would not have their final sizes
    // when they are measured below.
    QTest::qWait(0);
    int blocks = 0;
    // The height of 14 picks out the heading blocks, and the width test keeps narrow boxes of the
    // same height out of the count.
    for (ShimmerPlaceholder* box : shimmer.findChildren<ShimmerPlaceholder*>())
        if (box->width() > 12 && box->height() == 14)
            ++blocks;
    QCOMPARE(blocks, 5);
    for (ShimmerPlaceholder* box : shimmer.findChildren<ShimmerPlaceholder*>())
        QVERIFY2(box->height() <= 18, qPrintable(QString::number(box->height())));

    // "No class found" stays on one line, drawn smaller where the room is narrower than the line.
    QVERIFY(openTimetable(week({})));
    TimetableListView list(AppProvider::registry().of<TimetableMainProvider>());
    QVERIFY(list.showsEmptyText());
    list.resize(120, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QImage shot = screen::widgetImage(list);
    // Counts lines of text by scanning the picture row by row. A band begins where a row with dark
    // pixels follows a row without any, so light, dark, dark, light counts as 1, and a text
    // wrapped onto two lines would count as 2.
    int bands = 0;
    bool inText = false;
    // The edges start beyond the opposite sides, so the first dark pixel replaces both. With no
    // dark pixel at all the difference stays negative and the width check cannot pass.
    int left = shot.width();
    int right = -1;
    for (int y = 0; y < shot.height(); ++y) {
        bool dark = false;
        for (int x = 0; x < shot.width(); ++x) {
            if (qGray(shot.pixel(x, y)) < 128) {
                dark = true;
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
        bands += dark && !inText ? 1 : 0;
        inText = dark;
    }
    QCOMPARE(bands, 1);
    // One line alone is not enough, since a text shrunk far too much would also give a single
    // band. It must still span more than 80 pixels, two thirds of the width.
    QVERIFY2(right - left > 80, qPrintable(u"the line spans %1 of 120 pixels"_s.arg(right - left)));
}

void TstAcademic::firstVisitAsksOnce()
{
    // The provider's own ask for today and the page's are one request.
    TimetablePage* page = openTimetable(week({ lesson(today(), u"Now"_s) }));
    QVERIFY(page);
    // openTimetable() returns only after a request was seen and loading has ended, so the exact
    // count of 1 is taken on a finished load.
    QCOMPARE(m_fixture.shell.stub.requestsTo(kApi, u"std_timetable_api"_s).size(), 1);
    const RecordedRequest request = m_fixture.shell.stub.requestsTo(kApi, u"std_timetable_api"_s).first();
    QCOMPARE(request.query.queryItemValue(u"student_id"_s), u"10452"_s);
    QCOMPARE(request.query.queryItemValue(u"auth_token"_s), u"tok-123"_s);
    QCOMPARE(subjectsOf(page->listView()->cards()), QStringList { u"Now"_s });
}

// Checks which colour wins on a chip: selected comes before today, and today comes before the
// ordinary colour.
void TstAcademic::chipColours()
{
    TimetablePage* page = openTimetable(week({}));
    QVERIFY(page);
    DateTimelineHeader* header = page->header();
    // Qt numbers the days from 1 for Monday to 7 for Sunday, while the chips count from 0. A
    // Wednesday gives 3 - 1 = 2.
    const int todayIndex = QDate::currentDate().dayOfWeek() - 1;
    // A shift of three places modulo 7 can never land on today again. On a Saturday, index 5, it
    // gives 8 % 7 = 1, the Tuesday chip.
    const int other = (todayIndex + 3) % 7;
    const auto colours = [header] {
        QList<QColor> list;
        for (const WeekDayChip* chip : header->chips())
            list << chip->color();
        return list;
    };
    // Builds the seven colours for a given selection. The selected case is tested first, so
    // today's chip takes the selected colour once it is clicked; -1 equals no index and leaves
    // only today marked.
    const auto expected = [&](int selected) {
        QList<QColor> list;
        for (int i = 0; i < 7; ++i)
            list << (i == selected    ? DateTimelineHeader::selectedColor
                    : i == todayIndex ? DateTimelineHeader::todayColor
                                      : AppColors::primaryColor);
        return list;
    };
    // Opening the page shows today's classes but selects no chip, so the index is -1 until the
    // first click.
    QCOMPARE(header->selectedIndex(), -1);
    QCOMPARE(colours(), expected(-1));
    QTest::mouseClick(header->chips().at(other), Qt::LeftButton);
    QCOMPARE(colours(), expected(other));
    QTest::mouseClick(header->chips().at(todayIndex), Qt::LeftButton);
    QCOMPARE(colours(), expected(todayIndex));
}

// Two chips are clicked in quick succession and the answer to the first arrives last. The view has
// to follow the second click. The old and new subjects have different names, so each card tells
// which answer it came from.
void TstAcademic::laterChipWins()
{
    const QJsonArray first { lesson(u"Tuesday"_s, u"Old Tuesday"_s), lesson(u"Wednesday"_s, u"Old Wednesday"_s) };
    const QJsonArray second { lesson(u"Tuesday"_s, u"New Tuesday"_s), lesson(u"Wednesday"_s, u"New Wednesday"_s) };
    // The newer week is the default answer, and Tuesday's click takes the one scripted below, so
    // Wednesday's request falls back to the newer week without a delay.
    TimetablePage* page = openTimetable(week(second));
    QVERIFY(page);
    auto& provider = AppProvider::registry().of<TimetableMainProvider>();
    BackendStub& stub = m_fixture.shell.stub;
    // Drops the request made on opening. Otherwise the count of 1 awaited below would be reached
    // before Tuesday's request had gone out.
    stub.clearRequests();
    // Tuesday's answer comes late, after Wednesday's.
    stub.script(kApi, u"std_timetable_api"_s, delayed(week(first), 300), 1);
    QTest::mouseClick(page->header()->chips().at(1), Qt::LeftButton);
    // Wednesday must not be clicked until the stub has Tuesday's request. The delayed answer goes
    // to whichever request comes first, so clicking too early could give it to the wrong one.
    QTRY_COMPARE(stub.requestsTo(kApi, u"std_timetable_api"_s).size(), 1);
    QVERIFY(provider.isLoading());
    QTest::mouseClick(page->header()->chips().at(2), Qt::LeftButton);
    QTRY_VERIFY(!provider.isLoading());
    QCOMPARE(subjectsOf(page->listView()->cards()), QStringList { u"New Wednesday"_s });
    // Once the late answer has gone out, one more round trip makes sure it was read and dropped.
    const qint64 sent = stub.bytesSent();
    QTRY_VERIFY_WITH_TIMEOUT(stub.bytesSent() > sent, 5000);
    QCoro::waitFor(provider.getTimeTableData());
    QCOMPARE(page->header()->selectedIndex(), 2);
    QCOMPARE(subjectsOf(page->listView()->cards()), QStringList { u"New Wednesday"_s });
    QCOMPARE(subjectsOf(provider.timetableList()), (QStringList { u"New Tuesday"_s, u"New Wednesday"_s }));
}

// A row gives the link and status of one class, then what must follow: whether the card has a
// button, the snack bar text, and the address that is launched. An empty string in the last two
// columns means that nothing is shown or launched.
void TstAcademic::joinButton_data()
{
    QTest::addColumn<QJsonValue>("link");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("button");
    QTest::addColumn<QString>("snack");
    QTest::addColumn<QString>("launched");
    const QString noLink = TimetableEntryCard::noLinkText;
    const QString refused = TimetableEntryCard::cannotLaunchText;
    QTest::newRow("https") << QJsonValue(u"https://meet.example.org/a?b=1"_s) << u"Online"_s << true << QString()
                           << u"https://meet.example.org/a?b=1"_s;
    QTest::newRow("http") << QJsonValue(u"http://meet.example.org/a"_s) << u"Online"_s << true << QString()
                          << u"http://meet.example.org/a"_s;
    // A link that is absent, null or empty counts as no link. The button is still there, and
    // clicking it explains why nothing opens.
    QTest::newRow("no link") << QJsonValue(QJsonValue::Undefined) << u"Online"_s << true << noLink << QString();
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << u"Online"_s << true << noLink << QString();
    QTest::newRow("empty") << QJsonValue(u""_s) << u"Online"_s << true << noLink << QString();
    // From here on there is a link, but not one that may be launched. Only http and https
    // addresses pass in this table; other schemes, and text that is no address, get the second
    // message.
    QTest::newRow("file") << QJsonValue(u"file:///etc/passwd"_s) << u"Online"_s << true << refused << QString();
    QTest::newRow("javascript") << QJsonValue(u"javascript:alert(1)"_s) << u"Online"_s << true << refused << QString();
    QTest::newRow("custom scheme") << QJsonValue(u"zoommtg://join?confno=1"_s) << u"Online"_s << true << refused
                                   << QString();
    QTest::newRow("no address") << QJsonValue(u"meeting room 4"_s) << u"Online"_s << true << refused << QString();
    // The status decides whether there is a button, and it is compared exactly: "online" gives
    // none although the link is a good one.
    QTest::newRow("status in small letters")
        << QJsonValue(u"https://meet.example.org/a"_s) << u"online"_s << false << QString() << QString();
    QTest::newRow("onsite") << QJsonValue(u"https://meet.example.org/a"_s) << u"Onsite"_s << false << QString()
                            << QString();
}

void TstAcademic::joinButton()
{
    QFETCH(QJsonValue, link);
    QFETCH(QString, status);
    QFETCH(bool, button);
    QFETCH(QString, snack);
    QFETCH(QString, launched);
    // Has to exist before the click and live until the comparison at the end, as it records the
    // addresses that would otherwise go to the desktop.
    platform::UrlLauncherTestDouble launcher;
    TimetablePage* page = openTimetable(week({ lesson(today(), u"Writing"_s, link, status) }));
    QVERIFY(page);
    const QList<TimetableEntryCard*> cards = page->listView()->cards();
    QCOMPARE(cards.size(), 1);
    CustomMainButton* join = cards.first()->joinButton();
    // The button exists only on cards that should have one. Rows that expect none are finished
    // here, before the pointer is used.
    QCOMPARE(join != nullptr, button);
    if (!join)
        return;
    QCOMPARE(join->options().label, u"Join Online Class"_s);
    QTRY_VERIFY(join->isVisible());
    QTest::mouseClick(join, Qt::LeftButton);
    // The message and the launch are both checked in each row, so a refused link that was opened
    // anyway fails, and so does a good link that also raised a message.
    QCOMPARE(snackText(page), snack);
    QCOMPARE(launcher.launched(), launched.isEmpty() ? QList<QUrl>() : QList<QUrl> { QUrl(launched) });
}

// Compares a class with its teacher filled in with one whose teacher is an empty string. The rows
// are looked up by object name, so renaming teacherRow or roomRow in the card breaks this test.
void TstAcademic::entryCardRows()
{
    TimetablePage* page = openTimetable(week(
        { lesson(today(), u"With"_s), lesson(today(), u"Without"_s, QJsonValue::Undefined, u"Onsite"_s, QString()) }));
    QVERIFY(page);
    const QList<TimetableEntryCard*> cards = page->listView()->cards();
    QCOMPARE(cards.size(), 2);
    QCOMPARE(cards.at(0)->timeText(), u"09:00 AM - 10:00 AM"_s);
    QCOMPARE(cards.at(0)->titleText(), u"With | BSCS-3A"_s);
    QVERIFY(cards.at(0)->findChild<InfoRow*>(u"teacherRow"_s));
    // An empty teacher leaves the row out; the room is always there.
    QVERIFY(!cards.at(1)->findChild<InfoRow*>(u"teacherRow"_s));
    QCOMPARE(cards.at(1)->findChild<InfoRow*>(u"roomRow"_s)->text(), u"Room: 204"_s);
}

// ---- Attendance ----

void TstAcademic::percentages_data()
{
    // The column is optional so that a missing value can be told from a text. Both the percent
    // sign and spaces around the number are allowed, and whatever cannot be read as a number
    // becomes 0.
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("75.5%") << std::optional<QString>(u"75.5%"_s) << 75.5;
    QTest::newRow("75") << std::optional<QString>(u"75"_s) << 75.0;
    QTest::newRow("spaces") << std::optional<QString>(u" 75 % "_s) << 75.0;
    QTest::newRow("N/A") << std::optional<QString>(u"N/A"_s) << 0.0;
    QTest::newRow("none") << std::optional<QString>() << 0.0;
    // 1e999 is larger than a double can hold. It must come out as 0 and not as infinity, which
    // could not be drawn as a share of the chart.
    QTest::newRow("not finite") << std::optional<QString>(u"1e999%"_s) << 0.0;
}

void TstAcademic::percentages()
{
    QFETCH(std::optional<QString>, text);
    QFETCH(double, value);
    QCOMPARE(StatusDetailsSection::convertPercentageString(text), value);
}

void TstAcademic::chartAndLegend()
{
    AttendancePage* page = openAttendance(attendanceAnswer(summary(u"80%"_s, u"15.6%"_s, QJsonArray())));
    QVERIFY(page);
    AttendanceHeader* header = page->header();
    QVERIFY(!header->showsPlaceholder());
    // The centre adds present and excused and cuts off the fraction: 80 + 15.6 = 95.6 gives 95%,
    // not 96%. The legend cuts in the same way, so Excused reads 15%.
    QCOMPARE(header->chartSection()->centreText(), u"95%"_s);
    QStringList legend;
    for (const LegendItem* item : header->legend()->items())
        legend << item->label() + u' ' + item->valueText();
    QCOMPARE(legend, (QStringList { u"Present 80%"_s, u"Absent 3%"_s, u"Excused 15%"_s, u"Bunk 1%"_s }));
    QList<QColor> colours;
    for (const ChartData& slice : header->chartSection()->slices())
        colours << slice.color;
    // The slices follow the order of the legend: present, absent, excused, bunk. tiles_data()
    // expects the same four colours for these statuses, so a changed colour has to be changed in
    // both places.
    QCOMPARE(
        colours, (QList<QColor> { QColor(0xFF4CAF50), QColor(0xFFF44336), QColor(0xFFFF9800), QColor(0xFF2196F3) }));
}

// Three outcomes are told apart. A readable summary replaces the chart and the records, an answer
// without a summary clears the records only, and a failed answer changes neither. The centre and
// the record titles together show which of them happened.
void TstAcademic::attendanceReplies_data()
{
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<QString>("centre");
    QTest::addColumn<QStringList>("records");
    const QJsonArray two { record(u"Data Structures"_s, u"Present"_s, u"2026-03-05 09:15:00"_s),
        record(u"Linear Algebra"_s, u"Absent"_s, u"2026-03-06"_s) };
    // Shown before each row: 50 + 10 = 60% and one record.
    QTest::newRow("summary and records") << attendanceAnswer(summary(u"70%"_s, u"5%"_s, two)) << u"75%"_s
                                         << QStringList { u"Data Structures"_s, u"Linear Algebra"_s };
    // A summary with no history is still a good answer, so the chart moves to 70 + 5 = 75% and the
    // list becomes empty.
    QTest::newRow("summary without records")
        << attendanceAnswer(summary(u"70%"_s, u"5%"_s, QJsonValue::Undefined)) << u"75%"_s << QStringList();
    // No summary: the records go ("No Data Found"), the chart keeps the totals it had.
    QTest::newRow("no summary") << StubAnswer::json(QJsonObject { { u"status"_s, 200 } }) << u"60%"_s << QStringList();
    QTest::newRow("a null summary") << StubAnswer::json(
        QJsonObject { { u"status"_s, 200 }, { u"attendance"_s, QJsonValue::Null } })
                                    << u"60%"_s << QStringList();
    QTest::newRow("HTTP 404") << StubAnswer::raw("Not Found", 404, "text/plain") << u"60%"_s
                              << QStringList { u"Before"_s };
    QTest::newRow("transport failure") << StubAnswer::dropped() << u"60%"_s << QStringList { u"Before"_s };
    QTest::newRow("HTTP 500") << StubAnswer::raw("down", 500, "text/plain") << u"60%"_s << QStringList { u"Before"_s };
    // One wrongly typed year, in the second record, makes the whole answer fail, although the
    // summary and the first record are fine. This is stricter than the timetable and the courses,
    // which skip a bad entry and keep the rest.
    QJsonArray numberYear = two;
    QJsonObject bad = numberYear.at(1).toObject();
    bad.insert(u"year"_s, 2026);
    numberYear.replace(1, bad);
    QTest::newRow("a year as a number") << attendanceAnswer(summary(u"70%"_s, u"5%"_s, numberYear)) << u"60%"_s
                                        << QStringList { u"Before"_s };
    // A body said to be JSON that is cut short is a failed answer, not an empty one: the chart
    // and the history stay.
    QTest::newRow("JSON cut short") << StubAnswer::raw(R"({"attendance":{"history":[)") << u"60%"_s
                                    << QStringList { u"Before"_s };
    // Null counts as no summary, as in the row further up, but a text in its place is a failed
    // answer, so the earlier record stays.
    QTest::newRow("summary not an object")
        << StubAnswer::json(QJsonObject { { u"attendance"_s, u"none"_s } }) << u"60%"_s << QStringList { u"Before"_s };
}

void TstAcademic::attendanceReplies()
{
    QFETCH(StubAnswer, answer);
    QFETCH(QString, centre);
    QFETCH(QStringList, records);
    // Gives the page a known state first, one record and 60%. Without it, a value that was kept
    // could not be told from one that was never set.
    AttendancePage* page = openAttendance(attendanceAnswer(
        summary(u"50%"_s, u"10%"_s, QJsonArray { record(u"Before"_s, u"Present"_s, u"2026-03-01"_s) })));
    QVERIFY(page);
    QCOMPARE(page->header()->chartSection()->centreText(), u"60%"_s);
    m_fixture.shell.stub.script(kApi, u"std_subject_attendance_api"_s, answer, 1);
    QCoro::waitFor(page->provider().getAttendanceData());
    QCOMPARE(page->header()->chartSection()->centreText(), centre);
    QStringList shown;
    for (const AttendanceTile& tile : page->historyList()->tiles())
        shown << tile.title();
    QCOMPARE(shown, records);
    // The records decide which body is up: the list when there are some, the label when there are
    // none. The cast gives both branches of the conditional one common type.
    QCOMPARE(page->shownBody(), records.isEmpty() ? page->noDataWidget() : static_cast<QWidget*>(page->historyList()));
    if (records.isEmpty())
        QCOMPARE(qobject_cast<QLabel*>(page->noDataWidget())->text(), u"No Data Found"_s);
    else
        QCOMPARE(page->historyList()->model()->index(0, 0).data().toString(), u"Attendance History"_s);
}

// Follows the shared subject name through its three states: an empty string at the start, no value
// once a page has taken it, and a course name when one is set. Each state gives a different
// request, and the order of the visits matters because one visit leaves behind the state that the
// next begins with.
void TstAcademic::attendanceQuery()
{
    BackendStub& stub = m_fixture.shell.stub;
    const auto lastQuery = [&stub] { return stub.requestsTo(kApi, u"std_subject_attendance_api"_s).last().query; };
    auto& shared = AppProvider::registry().of<AttendanceProvider>();
    QCOMPARE(shared.subjectName(), std::optional<QString>(QString()));

    // From the drawer before any course: the empty subject is asked for by name.
    AttendancePage* page = openAttendance(attendanceAnswer(summary(u"80%"_s, u"5%"_s, QJsonArray())));
    QVERIFY(page);
    // Checked apart from the value, because queryItemValue() returns an empty string both for an
    // empty item and for one that is not there. The key is matched just as the request spells it.
    QVERIFY(lastQuery().hasQueryItem(u"subjectt"_s));
    QCOMPARE(lastQuery().queryItemValue(u"subjectt"_s), QString());
    QCOMPARE(page->appBar()->title(), u"Attendance"_s);
    // The visit uses the name up. The shared provider is cleared a little after the load, so this
    // waits for it.
    QTRY_VERIFY(!shared.subjectName().has_value());

    // After that visit: no subject at all.
    const auto push = [this](AttendancePage* below) {
        m_fixture.shell.nav->pushNamed(u"/attendancePage"_s);
        AttendancePage* top = nullptr;
        if (!QTest::qWaitFor([&] { return (top = qobject_cast<AttendancePage*>(m_fixture.top())) && top != below; }))
            return static_cast<AttendancePage*>(nullptr);
        return QTest::qWaitFor([top] { return !top->provider().isLoading(); }) ? top : nullptr;
    };
    AttendancePage* again = push(page);
    QVERIFY(again);
    QVERIFY(!lastQuery().hasQueryItem(u"subjectt"_s));
    QCOMPARE(again->appBar()->title(), u"Attendance"_s);

    // From a course: its subject, its totals, its name as the title while the page is open.
    shared.setSubjectName(u"Data Structures"_s);
    // The totals inserted here differ from the summary's 10% and 10%. The expected centre is 90 +
    // 2.5 = 92.5, cut to 92%; using the other figures would give 20%.
    QJsonObject own = summary(u"10%"_s, u"10%"_s, QJsonArray());
    own.insert(u"total_present"_s, total(u"90%"_s));
    own.insert(u"total_excused"_s, total(u"2.5%"_s));
    m_fixture.shell.answerByDefault(kApi, u"std_subject_attendance_api"_s, attendanceAnswer(own));
    AttendancePage* second = push(again);
    QVERIFY(second);
    QCOMPARE(lastQuery().queryItemValue(u"subjectt"_s), u"Data Structures"_s);
    QCOMPARE(second->appBar()->title(), u"Data Structures"_s);
    QCOMPARE(second->header()->chartSection()->centreText(), u"92%"_s);
    QTRY_VERIFY(!shared.subjectName().has_value());
    // The title is compared again after the shared name has gone, because the page must keep its
    // own copy for as long as it is open.
    QCOMPARE(second->appBar()->title(), u"Data Structures"_s);
}

// Closes a page while its request is under way. The waiting coroutine has to finish although the
// provider that started it no longer exists, and the page now on top must stay where it is.
void TstAcademic::pageClosedWhileWaiting()
{
    auto* page = m_fixture.open<AttendancePage>(kWindow);
    QVERIFY(page);
    // Lets a load finish first, so that the delayed answer scripted below is not taken by the
    // request made on opening.
    QCoro::waitFor(page->provider().getAttendanceData());
    BackendStub& stub = m_fixture.shell.stub;
    stub.clearRequests();
    stub.script(kApi, u"std_subject_attendance_api"_s,
        delayed(attendanceAnswer(summary(u"80%"_s, u"5%"_s, QJsonArray())), 200), 1);
    auto task = page->provider().getAttendanceData();
    // The page may go only after the request has reached the stub; otherwise nothing would be
    // waiting when it closes.
    QTRY_COMPARE(stub.requestsTo(kApi, u"std_subject_attendance_api"_s).size(), 1);
    QVERIFY(page->provider().isLoading());
    // The page goes, and its provider with it, while the answer is still held.
    m_fixture.shell.nav->pushReplacementNamed(u"/coursesPage"_s);
    QTRY_VERIFY(qobject_cast<CoursesPage*>(m_fixture.top()));
    // An answer held longer than the first: by its end the first has come (or found its request
    // gone with the page), touching nothing.
    stub.script(kApi, u"std_subject_attendance_api"_s,
        delayed(attendanceAnswer(summary(u"80%"_s, u"5%"_s, QJsonArray())), 400), 1);
    // Uses the provider from the registry, which does not depend on the closed page. Its 400 ms
    // hold outlasts the 200 ms of the first answer.
    QCoro::waitFor(AppProvider::registry().of<AttendanceProvider>().getAttendanceData());
    // The task is awaited to its end, so a coroutine that never resumed after the page went would
    // show up here.
    QCoro::waitFor(std::move(task));
    QVERIFY(qobject_cast<CoursesPage*>(m_fixture.top()));
}

void TstAcademic::tiles_data()
{
    QTest::addColumn<QJsonValue>("status");
    QTest::addColumn<QJsonValue>("dateAdded");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QColor>("colour");
    // Expected wherever the record has no date that can be read: the tile then shows today, in the
    // same format as the other dates.
    const QString now = CustomTextFieldHelper::formatDate(QDate::currentDate());
    QTest::newRow("Present, date and time with a space")
        << QJsonValue(u"Present"_s) << QJsonValue(u"2026-03-05 09:15:00"_s) << u"5 Mar, 2026"_s << QColor(0xFF4CAF50);
    // Only the calendar day counts. A time of 23:00 on the last day of the year must not move the
    // date into January.
    QTest::newRow("Absent, ISO date-time")
        << QJsonValue(u"Absent"_s) << QJsonValue(u"2026-12-31T23:00:00"_s) << u"31 Dec, 2026"_s << QColor(0xFFF44336);
    QTest::newRow("Bunk, date") << QJsonValue(u"Bunk"_s) << QJsonValue(u"2026-01-02"_s) << u"2 Jan, 2026"_s
                                << QColor(0xFF2196F3);
    QTest::newRow("Excused, no date") << QJsonValue(u"Excused"_s) << QJsonValue(QJsonValue::Null) << now
                                      << QColor(0xFFFF9800);
    // Two fallbacks in one row: the status is matched exactly, so "present" gets the colour for
    // other statuses, and a date with the day first is not read, so today is shown.
    QTest::newRow("present in small letters, day first")
        << QJsonValue(u"present"_s) << QJsonValue(u"05/03/2026"_s) << now << AttendanceTile::otherColor;
}

void TstAcademic::tiles()
{
    QFETCH(QJsonValue, status);
    QFETCH(QJsonValue, dateAdded);
    QFETCH(QString, date);
    QFETCH(QColor, colour);
    QJsonObject json = record(u"Data Structures"_s, QString(), dateAdded);
    // The record is built with an empty status, which is replaced here by the row's own value; the
    // tile must show that text unchanged.
    json.insert(u"status"_s, status);
    const std::optional<History> history = History::fromJson(json);
    QVERIFY(history);
    const AttendanceTile tile(*history);
    QCOMPARE(tile.title(), u"Data Structures"_s);
    QCOMPARE(tile.subtitle(), date);
    QCOMPARE(tile.statusText(), status.toString());
    QCOMPARE(tile.statusColor(), colour);
}

// ---- Courses ----

void TstAcademic::coursesReplies_data()
{
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<QStringList>("cards");
    // What the page shows before the tested answer arrives. Rows that end with this list state
    // that the answer must be ignored.
    const QStringList before { u"Before  BSCS-3A"_s };
    QTest::newRow("status 200") << subjectsAnswer(200, { subject(u"Data Structures"_s), subject(u"Algebra"_s) })
                                << QStringList { u"Data Structures  BSCS-3A"_s, u"Algebra  BSCS-3A"_s };
    // A subject whose name is a number and a bare string stand between two good ones. Both are
    // skipped, and the third is still read.
    QTest::newRow("a bad subject in the middle")
        << subjectsAnswer(200, { subject(u"First"_s), subject(12), u"text"_s, subject(u"Third"_s) })
        << QStringList { u"First  BSCS-3A"_s, u"Third  BSCS-3A"_s };
    // The status has to be the number 200. The same digits as text count as a failure, and the
    // earlier courses stay.
    QTest::newRow("status \"200\"") << subjectsAnswer(u"200"_s, { subject(u"Other"_s) }) << before;
    QTest::newRow("status 401") << subjectsAnswer(401, { subject(u"Other"_s) }) << before;
    // Even with status 200 an empty list does not clear the courses that are already loaded.
    QTest::newRow("empty subjects") << subjectsAnswer(200, {}) << before;
    QTest::newRow("transport failure") << StubAnswer::dropped() << before;
}

void TstAcademic::coursesReplies()
{
    QFETCH(StubAnswer, answer);
    QFETCH(QStringList, cards);
    BackendStub& stub = m_fixture.shell.stub;
    m_fixture.shell.answerByDefault(kApi, u"std_subjects_api"_s, subjectsAnswer(200, { subject(u"Before"_s) }));
    auto& provider = AppProvider::registry().of<CoursesModelProvider>();
    // Loads the first course before the page opens and before the tested answer is scripted, so
    // that the answer goes to the second fetch.
    QCoro::waitFor(provider.fetchCourses());
    auto* page = m_fixture.open<CoursesPage>(kWindow);
    QVERIFY(page);
    stub.script(kApi, u"std_subjects_api"_s, answer, 1);
    QCoro::waitFor(provider.fetchCourses());
    QStringList shown;
    QList<QColor> allowed;
    for (const CourseColor& c : provider.courseColors())
        allowed << c.color;
    for (const CourseCard* card : page->cards()) {
        shown << card->text();
        // Only membership in the provider's palette is checked; which of its colours a card gets
        // is left open.
        QVERIFY(allowed.contains(card->color()));
    }
    QCOMPARE(shown, cards);
    QCOMPARE(page->shownBody(), page->grid());
}

void TstAcademic::viewAttendanceOpensTheSubject()
{
    m_fixture.shell.answerByDefault(kApi, u"std_subjects_api"_s,
        subjectsAnswer(200, { subject(u"Data Structures"_s), subject(u"Technical Writing"_s) }));
    m_fixture.shell.answerByDefault(
        kApi, u"std_subject_attendance_api"_s, attendanceAnswer(summary(u"80%"_s, u"5%"_s, QJsonArray())));
    QCoro::waitFor(AppProvider::registry().of<CoursesModelProvider>().fetchCourses());
    auto* page = m_fixture.open<CoursesPage>(kWindow);
    QVERIFY(page);
    QCOMPARE(page->cards().size(), 2);
    // The second card is used on purpose: a page that always opened the first course would pass
    // with the first one.
    CourseCard* card = page->cards().at(1);
    QTRY_VERIFY(card->button()->isVisible());
    // The card itself does nothing.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 15));
    QCOMPARE(m_fixture.top(), page);
    QCOMPARE(card->button()->options().label, u"View Attendance"_s);
    QTest::mouseClick(card->button(), Qt::LeftButton);
    AttendancePage* attendance = nullptr;
    QTRY_VERIFY((attendance = qobject_cast<AttendancePage*>(m_fixture.top())));
    QCOMPARE(attendance->appBar()->title(), u"Technical Writing"_s);
    QTRY_VERIFY(!attendance->provider().isLoading());
    const QList<RecordedRequest> asked = m_fixture.shell.stub.requestsTo(kApi, u"std_subject_attendance_api"_s);
    // Checks the last request, as the subject must reach the backend and not only the title of the
    // page.
    QCOMPARE(asked.last().query.queryItemValue(u"subjectt"_s), u"Technical Writing"_s);
}

void TstAcademic::coursesRefreshOnF5()
{
    BackendStub& stub = m_fixture.shell.stub;
    m_fixture.shell.answerByDefault(kApi, u"std_subjects_api"_s, subjectsAnswer(200, {}));
    auto* page = m_fixture.open<CoursesPage>(kWindow);
    QVERIFY(page);
    QCOMPARE(page->shownBody(), page->noCoursesLabel());
    QCOMPARE(page->noCoursesLabel()->text(), u"No courses data found"_s);
    // From here on only requests caused by the key are counted, so the 1 below means a single
    // fetch for a single press.
    stub.clearRequests();
    // The delay keeps the refresh running long enough for the next wait to see it. An immediate
    // answer could start and end the refresh between two polls.
    stub.script(kApi, u"std_subjects_api"_s, delayed(subjectsAnswer(200, { subject(u"New"_s) }), 100), 1);
    QTest::keyClick(page, Qt::Key_F5);
    QTRY_VERIFY(page->refreshIndicator()->isRefreshing());
    QTRY_VERIFY(!page->refreshIndicator()->isRefreshing());
    QCOMPARE(stub.requestsTo(kApi, u"std_subjects_api"_s).size(), 1);
    QCOMPARE(page->cards().size(), 1);
    QCOMPARE(page->cards().first()->text(), u"New  BSCS-3A"_s);
}

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstAcademic)
#include "tst_academic.moc"
