/*
 * Tests the workshops tab of the career screen against a scripted HTTP stub: the list of cards,
 * the sheet of tests, the questions page and the submission of answers. The handlers set in `init`
 * read the fixture's members when a request arrives, so a test changes `m_workshops`,
 * `m_questions` or an answer first and opens the screen afterwards. `openWorkshops` brings up the
 * list and `openTest` goes on from a card through the sheet to the questions; the checks then read
 * labels and controls by object name and the requests the stub recorded. One test runs against the
 * demo backend instead, where a submission changes what the list shows next.
 */
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/quiz_submission_provider.h"
#include "app/providers/workshop_content_provider.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/snack_bar.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "presentation/screens/career/career.h"
#include "presentation/screens/career/career_widgets.h"
#include "presentation/screens/career/tappable_card.h"
#include "presentation/screens/career/workshop_questions_view.h"
#include "presentation/screens/career/workshops_view.h"
#include "presentation/widgets/global_app_bar.h"
#include "../dashboard_shell/shell_support.h"
#include "demo_backend.h"
#include "demo_sign_in.h"
#include "../widgets_shell/screenshot.h"

using namespace Qt::StringLiterals;

namespace {

// The stub keeps its handlers and recorded requests under the script name plus one of the two
// names below it. The last one is also sent as a form field, as the submission test checks.
const auto kApis = u"vle_apis.php"_s;
const auto kCareer = u"index_career"_s;
const auto kQuiz = u"update_quiz_post"_s;

QJsonObject titleOf(const QString& title, const QString& status)
{
    return QJsonObject { { u"title"_s, title }, { u"submission_status"_s, status } };
}

// An empty `titles` array is allowed and stands for a test type that has nothing to open.
QJsonObject typeOf(const QString& type, const QJsonArray& titles)
{
    return QJsonObject { { u"type"_s, type }, { u"attendance"_s, u"Present"_s }, { u"titles"_s, titles } };
}

// `remaining` is a JSON value so that a test can send the count as a number or as a string; `init`
// does both, and the badges must read the same way for each.
QJsonObject workshopOf(
    const QString& id, const QString& title, const QJsonArray& types, const QJsonValue& remaining = 2)
{
    return QJsonObject { { u"ws_id"_s, id }, { u"workshop_title"_s, title }, { u"date"_s, u"2025-03-14"_s },
        { u"ws_city"_s, u"Lahore"_s }, { u"ws_campus"_s, u"Gulberg Campus"_s }, { u"remaining_attempts"_s, remaining },
        { u"test_types"_s, types } };
}

// The kind decides the control on the page: MCQS gives radio buttons, drp a drop-down, and TEXT or
// an empty kind a text box. Options are left empty for the text questions.
QJsonObject question(const QString& id, const QString& title, const QString& kind, const QStringList& options = {})
{
    return QJsonObject { { u"question_id"_s, id }, { u"question_title"_s, title }, { u"ques_type"_s, kind },
        { u"ques_opt"_s, QJsonArray::fromStringList(options) } };
}

// Visibility is judged relative to `root`, so labels hidden inside it are left out even when
// `root` itself is not on screen. Nothing found gives an empty list, which lets a test check for
// absence with the same call.
QStringList texts(QWidget* root, const QString& objectName)
{
    QStringList found;
    for (QLabel* label : root->findChildren<QLabel*>(objectName))
        if (label->isVisibleTo(root))
            found << label->text();
    return found;
}

// The same filter for any widget class; an empty name matches widgets of any name.
template <typename T> QList<T*> shown(QWidget* root, const QString& name = QString())
{
    QList<T*> found;
    for (T* w : root->findChildren<T*>(name))
        if (w->isVisibleTo(root))
            found << w;
    return found;
}

// Lets pending work finish without waiting for a condition. Deferred deletions are sent explicitly
// because `processEvents` does not deliver them here by itself, and closed pages and dialogs would
// otherwise still be found. Several rounds are needed since handling one event may post another.
// It does not wait for the network; tests poll for that.
void settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Asks the registry at each call, so no reference is carried over from one test to the next.
WorkshopContentProvider& content()
{
    return AppProvider::registry().of<WorkshopContentProvider>();
}

}

// Keeps one window fixture and stub for the whole run, and scripts both anew before every test.
class TstWorkshops final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void listStates_data();
    void listStates();
    void cardsAndChips();
    void sheetShowsTestsAndStatus();
    void sheetKeepsToNineSixteenths_data();
    void sheetKeepsToNineSixteenths();
    void titleOpensQuestionsWithOneRequest();
    void answersAndSubmission();
    void refusedSubmissionKeepsPage_data();
    void refusedSubmissionKeepsPage();
    void noAttemptsLeft();
    void demoStudentSubmitsAndRunsOut();
    void screenshots();

private:
    WorkshopsView* openWorkshops(QSize size);
    WorkshopQuestionsView* openTest(int card, const QString& title);
    QWidget* topDialog(const QString& name) const
    {
        // An overlay can stay in the widget tree for a while after it is dismissed, so dismissed
        // ones are skipped; a null result therefore means that no open dialog has this name.
        for (auto* overlay : m_shell.window->findChildren<platform::DialogOverlay*>())
            if (overlay->dialog() && overlay->dialog()->objectName() == name && !overlay->isDismissed())
                return overlay->dialog();
        return nullptr;
    }
    QList<RecordedRequest> careerCalls(const QString& option) const
    {
        QList<RecordedRequest> found;
        // The list and the questions are fetched through the same endpoint and differ in the
        // `option` query item, so the requests have to be told apart here.
        for (const RecordedRequest& r : m_shell.stub.requestsTo(kApis, kCareer))
            if (r.query.queryItemValue(u"option"_s) == option)
                found << r;
        return found;
    }

    shell::ShellFixture m_shell;
    // The navigator's tree owns the screen; the guarded pointer turns null when that deletes it.
    QPointer<Career> m_career;
    // Read by the stub's handler at each request. Changing it has no effect on a screen that has
    // already loaded.
    QJsonArray m_workshops;
    QJsonObject m_questions;
    // When set, it replaces the whole list response; when empty, the list is built from
    // `m_workshops`.
    std::optional<StubAnswer> m_listAnswer;
    StubAnswer m_quizAnswer;
};

void TstWorkshops::initTestCase()
{
    m_shell.startBackend();
    // With animations on, pages and dialogs would still be moving when their geometry is read or a
    // click is sent.
    platform::Navigator::setAnimationsEnabled(false);
}

// Restores the default data before each test, because tests overwrite it freely. The handlers are
// in place before the providers are renewed and the student signs in, so that a request set off by
// either finds its answer.
void TstWorkshops::init()
{
    m_shell.scriptDefaults();
    m_shell.stub.clearRequests();
    // Covers the cases the list has to show: a type with three tests, a type with none, and a
    // workshop without types. The three statuses are a yes, a no and an empty one.
    m_workshops = QJsonArray {
        workshopOf(u"41"_s, u"Interview Skills"_s,
            { typeOf(u"Pre-assessment"_s,
                  { titleOf(u"Warm-up Quiz"_s, u"YES"_s), titleOf(u"Self Review"_s, u"no"_s),
                      titleOf(u"Peer Review"_s, QString()) }),
                typeOf(u"Post-assessment"_s, {}) }),
        workshopOf(u"44"_s, u"Workplace Communication"_s, {}, u"0"_s),
    };
    // Three attempts, one used, two left. The questions hold one of each kind of control, the last
    // with an empty kind.
    m_questions = QJsonObject { { u"workshop_title"_s, u"Interview Skills"_s },
        { u"instruction"_s, u"Answer every question."_s }, { u"total_attempts"_s, 3 }, { u"used_attempts"_s, 1 },
        { u"remaining_attempts"_s, u"2"_s },
        { u"questions"_s,
            QJsonArray {
                question(u"q1"_s, u"Which method structures an answer?"_s, u"MCQS"_s, { u"STAR"_s, u"SWOT"_s }),
                question(u"q2"_s, u"How long is an introduction?"_s, u"drp"_s, { u"30 seconds"_s, u"2 minutes"_s }),
                question(u"q3"_s, u"Name one strength."_s, QString()) } } };
    m_listAnswer.reset();
    m_quizAnswer = StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"message"_s, u"Saved"_s } });
    // Captures the fixture, not copies of its data, so each response reflects the members as they
    // stand when the request arrives.
    m_shell.stub.setHandler(kApis, kCareer, [this](const RecordedRequest& r) {
        if (r.query.queryItemValue(u"option"_s) == u"get_wss_contents")
            return StubAnswer::json(
                QJsonObject { { u"status"_s, 200 }, { u"message"_s, u"ok"_s }, { u"data"_s, m_questions } });
        if (m_listAnswer)
            return *m_listAnswer;
        // The status is a string here and a number in the questions' response; the tests need both
        // forms to be taken as success.
        return StubAnswer::json(
            QJsonObject { { u"status"_s, u"200"_s }, { u"data"_s, QJsonObject { { u"workshops"_s, m_workshops } } } });
    });
    m_shell.stub.setHandler(kApis, kQuiz, [this](const RecordedRequest&) { return m_quizAnswer; });
    shell::ShellFixture::freshProviders();
    shell::ShellFixture::signIn();
    platform::PreferenceStore::instance().setBool(PreferenceKeys::isTutorialShown, true);
}

void TstWorkshops::cleanup()
{
    // The window goes first, and the deferred deletions are run before the next `init` renews the
    // providers, so that no old widget is left to meet them.
    m_shell.closeWindow();
    m_career.clear();
    settle();
}

// Opens the dashboard, then the career screen, then its workshops tab, and waits until the list
// has been fetched. Returns null when the current view is of another class.
WorkshopsView* TstWorkshops::openWorkshops(QSize size)
{
    m_shell.openDashboard(size);
    m_shell.nav->pushNamed(u"/career"_s);
    // QTRY_VERIFY returns without a value on failure, which a function with a result does not
    // allow. The lambda takes that return: the failure is recorded, but this function goes on.
    [&] { QTRY_VERIFY(m_shell.nav->findChild<Career*>()); }();
    m_career = m_shell.nav->findChild<Career*>();
    m_career->selectTab(Career::WorkshopsTab);
    settle();
    // `isLoading` is also false before the fetch begins, so a recorded request is required as
    // well; either condition alone could let the test go on too early.
    [&] { QTRY_VERIFY(!content().isLoading() && !careerCalls(u"get_student_full_data"_s).isEmpty()); }();
    settle();
    return qobject_cast<WorkshopsView*>(m_career->currentView());
}

// Needs `openWorkshops` to have run, since it starts from the current view. `card` is the position
// in the list and must be within it. Returns null when the sheet does not open or no page follows,
// for instance because no tile has this title.
WorkshopQuestionsView* TstWorkshops::openTest(int card, const QString& title)
{
    WorkshopsView* view = qobject_cast<WorkshopsView*>(m_career->currentView());
    QTest::mouseClick(view->cards().at(card), Qt::LeftButton);
    settle();
    auto* sheet = qobject_cast<TestTypesSheet*>(topDialog(u"testTypesSheet"_s));
    if (!sheet)
        return nullptr;
    // Tiles are matched by accessible name. The loop stops at the first match, as the click may
    // close the sheet that holds the remaining tiles.
    for (QPushButton* tile : sheet->findChildren<QPushButton*>(u"testTitleTile"_s))
        if (tile->accessibleName() == title) {
            tile->click();
            break;
        }
    settle();
    auto* page = m_shell.nav->findChild<WorkshopQuestionsView*>();
    if (page)
        [&] { QTRY_VERIFY(!content().isQuestionsLoading() && page->submitButton()); }();
    settle();
    return page;
}

// ---- The list -------------------------------------------------------------------------------

void TstWorkshops::listStates_data()
{
    // An empty optional leaves the default list from `init` in place; the other rows replace the
    // response.
    QTest::addColumn<std::optional<StubAnswer>>("answer");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("list") << std::optional<StubAnswer>() << u"recentWorkshopsHeading"_s << u"Recent Workshops"_s;
    // Success without any data counts as an empty list and not as an error.
    QTest::newRow("empty") << std::optional(StubAnswer::json(QJsonObject { { u"status"_s, 200 } }))
                           << u"noWorkshopsText"_s << u"No recent workshops found."_s;
    QTest::newRow("refused") << std::optional(StubAnswer::json(QJsonObject { { u"status"_s, 500 } }))
                             << u"workshopsError"_s << u"Failed to fetch workshops."_s;
    // The body reports 200, but the HTTP status is looked at first, so anything it rejects ends in
    // the error text with its code.
    QTest::newRow("HTTP 201") << std::optional(StubAnswer::json(QJsonObject { { u"status"_s, 200 } }, 201))
                              << u"workshopsError"_s << u"Failed with status code: 201"_s;
}

void TstWorkshops::listStates()
{
    QFETCH(std::optional<StubAnswer>, answer);
    QFETCH(QString, name);
    QFETCH(QString, text);
    // Has to be set before the screen opens, because the fetch starts with the tab.
    m_listAnswer = answer;
    WorkshopsView* view = openWorkshops({ 1280, 720 });
    QVERIFY(view);
    QCOMPARE(texts(view, name), QStringList { text });
    QCOMPARE(texts(view, u"workshopsHeading"_s), QStringList { u"Workshops & Programs"_s });
    if (name == u"workshopsError") {
        QLabel* error = view->findChild<QLabel*>(name);
        QCOMPARE(error->palette().color(QPalette::WindowText), CareerColors::eventRed);
    }

    // While a fetch is under way the list gives way to the indicator; a tab shown again fetches anew.
    m_listAnswer = delayed(StubAnswer::json(QJsonObject { { u"status"_s, 200 } }), 400);
    // Counted just before the tab is left and shown again, so the final check proves that this
    // caused exactly one new fetch.
    const qsizetype before = careerCalls(u"get_student_full_data"_s).size();
    m_career->selectTab(Career::JobsTab);
    m_career->selectTab(Career::WorkshopsTab);
    settle();
    // Looked up again, since the view from before the tab change may have been replaced.
    view = qobject_cast<WorkshopsView*>(m_career->currentView());
    QTRY_VERIFY(!shown<platform::CircularProgressIndicator>(view, u"workshopsLoading"_s).isEmpty());
    QTRY_VERIFY(!content().isLoading());
    QCOMPARE(careerCalls(u"get_student_full_data"_s).size(), before + 1);
}

void TstWorkshops::cardsAndChips()
{
    WorkshopsView* view = openWorkshops({ 1280, 720 });
    QCOMPARE(view->cards().size(), 2);
    QCOMPARE(texts(view, u"cardTitle"_s), QStringList({ u"Interview Skills"_s, u"Workplace Communication"_s }));
    QCOMPARE(texts(view, u"cardSubtitle"_s).first(), u"Gulberg Campus, Lahore • Date: 2025-03-14"_s);
    // The first count was sent as the number 2 and the second as the string "0"; both have to
    // appear.
    QCOMPARE(texts(view, u"cardBadge"_s), QStringList({ u"Remaining Attempts: 2"_s, u"Remaining Attempts: 0"_s }));
    QStringList chips;
    for (QPushButton* chip : shown<QPushButton>(view, u"testTypeChip"_s))
        chips << chip->text();
    // The number in brackets counts the titles of the type, so the type without any still gets a
    // chip, with 0. The second card has no types at all and shows the plain chip instead.
    QCOMPARE(chips, QStringList({ u"Pre-assessment (3)"_s, u"Post-assessment (0)"_s }));
    QCOMPARE(texts(view->cards().at(1), u"noTestsChip"_s), QStringList { u"No Tests Available"_s });

    // A chip opens the sheet as the card does; the plain chip does nothing but what the card does.
    shown<QPushButton>(view, u"testTypeChip"_s).at(1)->click();
    settle();
    QVERIFY(topDialog(u"testTypesSheet"_s));
}

// ---- The sheet ------------------------------------------------------------------------------

void TstWorkshops::sheetShowsTestsAndStatus()
{
    WorkshopsView* view = openWorkshops({ 1280, 720 });
    QTest::mouseClick(view->cards().at(0), Qt::LeftButton);
    settle();
    QWidget* sheet = topDialog(u"testTypesSheet"_s);
    QVERIFY(sheet);
    // At the window's foot, centred.
    QCOMPARE(sheet->geometry().bottom(), m_shell.nav->height() - 1);
    QCOMPARE(sheet->geometry().left(), (m_shell.nav->width() - sheet->width()) / 2);
    QCOMPARE(texts(sheet, u"sheetTitle"_s), QStringList { u"Interview Skills"_s });
    QCOMPARE(texts(sheet, u"testTypeName"_s), QStringList({ u"Pre-assessment"_s, u"Post-assessment"_s }));
    QCOMPARE(texts(sheet, u"attendanceChip"_s).first(), u"Attendance: Present"_s);
    const QList<QWidget*> panels = shown<QWidget>(sheet, u"testTypePanel"_s);
    QCOMPARE(shown<QPushButton>(panels.at(0), u"testTitleTile"_s).size(), 3);
    QCOMPARE(shown<QPushButton>(panels.at(1), u"testTitleTile"_s).size(), 0);
    // Text and colour are joined into one string, so a single comparison checks both. An empty
    // status reads "Submitted: " followed by the joining colon, and is amber like a plain no.
    QStringList statuses;
    for (QLabel* status : shown<QLabel>(sheet, u"submissionStatus"_s))
        statuses << status->text() + u':' + status->palette().color(QPalette::WindowText).name();
    const QString amber = QColor(0xB4, 0x53, 0x09).name();
    QCOMPARE(statuses,
        QStringList({ u"Submitted: YES:"_s + CareerColors::green.name(), u"Submitted: no:"_s + amber,
            u"Submitted: :"_s + amber }));

    // The barrier closes it; a workshop without tests says so.
    QTest::mouseClick(sheet->parentWidget(), Qt::LeftButton, {}, QPoint(10, 10));
    QTRY_VERIFY(!topDialog(u"testTypesSheet"_s));
    QTest::mouseClick(view->cards().at(1), Qt::LeftButton);
    settle();
    QCOMPARE(texts(topDialog(u"testTypesSheet"_s), u"noTestTypesText"_s),
        QStringList { u"No test types available for this workshop."_s });
}

void TstWorkshops::sheetKeepsToNineSixteenths_data()
{
    QTest::addColumn<QSize>("size");
    // The bound is worked out in whole pixels: a navigator 720 high allows 720 × 9 / 16 = 405, and
    // one 620 high allows 348, with 348.75 cut down.
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("800x620") << QSize(800, 620);
}

void TstWorkshops::sheetKeepsToNineSixteenths()
{
    QFETCH(QSize, size);
    // Twelve types with a test each need more room than the bound allows at both sizes, so the
    // sheet has to stop growing and scroll.
    QJsonArray types;
    for (int i = 0; i < 12; ++i)
        types.append(typeOf(u"Type %1"_s.arg(i), { titleOf(u"Test %1"_s.arg(i), u"No"_s) }));
    m_workshops = QJsonArray { workshopOf(u"41"_s, u"Many tests"_s, types) };
    WorkshopsView* view = openWorkshops(size);
    QTest::mouseClick(view->cards().at(0), Qt::LeftButton);
    settle();
    auto* sheet = qobject_cast<TestTypesSheet*>(topDialog(u"testTypesSheet"_s));
    QVERIFY(sheet);
    QVERIFY2(sheet->height() <= m_shell.nav->height() * 9 / 16,
        qPrintable(u"%1 of %2"_s.arg(sheet->height()).arg(m_shell.nav->height())));
    // Together with the check above this pins the height to the bound, with one pixel for
    // rounding: a sheet that merely stayed small would fail.
    QVERIFY(sheet->height() >= m_shell.nav->height() * 9 / 16 - 1);
    auto* scroll = qobject_cast<QScrollArea*>(sheet->testList());
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    // The last test can be scrolled to and opened.
    auto* last = sheet->findChildren<QPushButton*>(u"testTitleTile"_s).last();
    scroll->ensureWidgetVisible(last);
    settle();
    // The visible region excludes what the scroll area clips, so equal heights mean that the whole
    // tile can be seen.
    QVERIFY(last->visibleRegion().boundingRect().height() == last->height());
}

void TstWorkshops::titleOpensQuestionsWithOneRequest()
{
    openWorkshops({ 1280, 720 });
    // Drops the requests made while the list was opened, so the count below starts with the sheet.
    m_shell.stub.clearRequests();
    WorkshopQuestionsView* page = openTest(0, u"Self Review"_s);
    QVERIFY(page);
    QVERIFY(!topDialog(u"testTypesSheet"_s));
    QCOMPARE(m_shell.nav->findChildren<WorkshopQuestionsView*>().size(), 1);
    QTRY_VERIFY(page->isVisible());
    // The sheet's request and the page's are one.
    const QList<RecordedRequest> asked = careerCalls(u"get_wss_contents"_s);
    QCOMPARE(asked.size(), 1);
    // The values contain spaces or may be percent-encoded in the query, so they are compared in
    // decoded form.
    QCOMPARE(asked.first().query.queryItemValue(u"title"_s, QUrl::FullyDecoded), u"Self Review"_s);
    QCOMPARE(asked.first().query.queryItemValue(u"type"_s, QUrl::FullyDecoded), u"Pre-assessment"_s);
    QCOMPARE(asked.first().query.queryItemValue(u"w_id"_s), u"41"_s);

    QCOMPARE(page->findChild<GlobalAppBar*>()->title(), u"Self Review"_s);
    QCOMPARE(texts(page, u"questionsWorkshopTitle"_s), QStringList { u"Interview Skills"_s });
    QCOMPARE(texts(page, u"questionsInstruction"_s), QStringList { u"Instruction: Answer every question."_s });
    QCOMPARE(texts(page, u"totalChip"_s) + texts(page, u"usedChip"_s) + texts(page, u"remainingChip"_s),
        QStringList({ u"Total: 3"_s, u"Used: 1"_s, u"Remaining: 2"_s }));
    QCOMPARE(texts(page, u"questionNumber"_s), QStringList({ u"Question 1"_s, u"Question 2"_s, u"Question 3"_s }));
    // Two labels for three questions: the one without a kind shows none, and "drp" appears in
    // capitals.
    QCOMPARE(texts(page, u"questionKind"_s), QStringList({ u"MCQS"_s, u"DRP"_s }));
    QCOMPARE(shown<QRadioButton>(page, u"answerOption"_s).size(), 2);
    QCOMPARE(shown<QComboBox>(page, u"dropDownAnswer"_s).size(), 1);
    QCOMPARE(shown<QComboBox>(page, u"dropDownAnswer"_s).first()->placeholderText(), u"Select an option"_s);
    QCOMPARE(shown<QPlainTextEdit>(page, u"textAnswer"_s).first()->placeholderText(), u"Type your answer here..."_s);
    QVERIFY(!topDialog(u"noAttemptsDialog"_s));

    // Back returns to the Workshops tab.
    page->findChild<GlobalAppBar*>()->backButton()->click();
    QTRY_VERIFY(!m_shell.nav->findChild<WorkshopQuestionsView*>());
    QVERIFY(m_career->isVisible());
}

// ---- Answers --------------------------------------------------------------------------------

void TstWorkshops::answersAndSubmission()
{
    // Answers the three questions out of order, changes two of them and then checks the exact form
    // that is sent, its field order included.
    openWorkshops({ 1280, 720 });
    WorkshopQuestionsView* page = openTest(0, u"Self Review"_s);
    QVERIFY(page);
    QPushButton* submit = page->submitButton();
    QCOMPARE(submit->text(), u"Please answer all questions"_s);
    m_shell.stub.clearRequests();
    // A press with nothing answered must send nothing; the stub's record is checked further down,
    // after a second press with one answer still blank.
    QTest::mouseClick(submit, Qt::LeftButton);
    settle();

    QComboBox* combo = shown<QComboBox>(page, u"dropDownAnswer"_s).first();
    // Setting the index from code does not emit `textActivated`, which Qt keeps for choices made
    // by the user, so the signal is emitted by hand.
    combo->setCurrentIndex(1);
    Q_EMIT combo->textActivated(combo->currentText()); // as a choice in its list does
    QTest::mouseClick(shown<QRadioButton>(page, u"answerOption"_s).at(1), Qt::LeftButton);
    QPlainTextEdit* text = shown<QPlainTextEdit>(page, u"textAnswer"_s).first();
    text->setFocus();
    QTest::keyClicks(text, u"   "_s); // blank: not an answer
    QCOMPARE(submit->text(), u"Please answer all questions"_s);
    QTest::mouseClick(submit, Qt::LeftButton);
    settle();
    QVERIFY(m_shell.stub.requestsTo(kApis, kQuiz).isEmpty());
    // Added after the blanks already typed. The form later carries "   Patience " with its spaces:
    // they are ignored when deciding whether there is an answer, but not removed from it.
    QTest::keyClicks(text, u"Patience "_s);
    QCOMPARE(submit->text(), u"Submit Answers"_s);
    // A changed answer keeps its place.
    combo->setCurrentIndex(0);
    Q_EMIT combo->textActivated(combo->currentText());
    QList<QRadioButton*> radios = shown<QRadioButton>(page, u"answerOption"_s);
    QTest::mouseClick(radios.at(0), Qt::LeftButton);
    QVERIFY(radios.at(0)->isChecked() && !radios.at(1)->isChecked());
    QTest::mouseClick(radios.at(0), Qt::LeftButton); // a second tap keeps it chosen
    QVERIFY(radios.at(0)->isChecked());

    // The delay of 300 ms keeps the request open, so the spinner can be seen and a second press
    // falls within it.
    m_quizAnswer = delayed(StubAnswer::json(QJsonObject { { u"status"_s, u"200"_s } }), 300);
    QTest::mouseClick(submit, Qt::LeftButton);
    QTRY_VERIFY(!submit->findChildren<platform::CircularProgressIndicator*>(u"submitSpinner"_s).isEmpty());
    QTest::mouseClick(submit, Qt::LeftButton); // nothing more while it is sent
    // Taken while the submission is still open, so the later comparison counts the list fetch that
    // follows success.
    const qsizetype listsBefore = careerCalls(u"get_student_full_data"_s).size();
    QTRY_VERIFY(!m_shell.nav->findChild<WorkshopQuestionsView*>());
    const QList<RecordedRequest> sent = m_shell.stub.requestsTo(kApis, kQuiz);
    QCOMPARE(sent.size(), 1);
    QStringList fields;
    for (const RecordedPart& part : sent.first().parts)
        fields << part.name + u'=' + QString::fromUtf8(part.data);
    // The ids are in the order in which the questions were first answered, q2, q1, q3, not in page
    // order. Each `ans_id[]` belongs to the `q_id[]` at the same position, so the two runs must
    // keep the same order.
    QCOMPARE(fields,
        QStringList({ u"std_id=10452"_s, u"w_id=41"_s, u"type=Pre-assessment"_s, u"title=Self Review"_s,
            u"what_data=update_quiz_post"_s, u"q_id[]=q2"_s, u"q_id[]=q1"_s, u"q_id[]=q3"_s, u"ans_id[]=30 seconds"_s,
            u"ans_id[]=STAR"_s, u"ans_id[]=   Patience "_s }));
    platform::SnackBar* bar = platform::SnackBar::current(m_shell.window.get());
    QVERIFY(bar);
    QCOMPARE(bar->message(), u"Answers submitted successfully!"_s);
    QCOMPARE(bar->options().background, CareerColors::green);
    QCOMPARE(bar->options().durationMs, 2000);
    QTRY_COMPARE(careerCalls(u"get_student_full_data"_s).size(), listsBefore + 1);
    QVERIFY(qobject_cast<WorkshopsView*>(m_career->currentView()));
}

void TstWorkshops::refusedSubmissionKeepsPage_data()
{
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<QString>("message");
    // Here HTTP succeeds and the body refuses: its own message is shown.
    QTest::newRow("status 201") << StubAnswer::json(
        QJsonObject { { u"status"_s, 201 }, { u"message"_s, u"Attempt limit reached"_s } })
                                << u"Attempt limit reached"_s;
    // The reverse case: the body says 200, but the HTTP failure decides, and a fixed text is
    // shown.
    QTest::newRow("HTTP 500") << StubAnswer::json(QJsonObject { { u"status"_s, 200 } }, 500)
                              << u"Your answers could not be submitted. Please try again."_s;
}

void TstWorkshops::refusedSubmissionKeepsPage()
{
    QFETCH(StubAnswer, answer);
    QFETCH(QString, message);
    m_quizAnswer = answer;
    // A single text question, so one answer is enough to make the form ready to send.
    m_questions.insert(u"questions"_s, QJsonArray { question(u"q3"_s, u"Name one strength."_s, u"TEXT"_s) });
    openWorkshops({ 800, 620 });
    WorkshopQuestionsView* page = openTest(0, u"Warm-up Quiz"_s);
    QVERIFY(page);
    QPlainTextEdit* text = shown<QPlainTextEdit>(page, u"textAnswer"_s).first();
    text->setFocus();
    QTest::keyClicks(text, u"Patience"_s);
    QTest::mouseClick(page->submitButton(), Qt::LeftButton);
    QTRY_COMPARE(m_shell.stub.requestsTo(kApis, kQuiz).size(), 1);
    QTRY_VERIFY(platform::SnackBar::current(m_shell.window.get()));
    platform::SnackBar* bar = platform::SnackBar::current(m_shell.window.get());
    QCOMPARE(bar->message(), message);
    QCOMPARE(bar->options().background, AppColors::red);
    settle();
    // The same pointer, so the page was neither closed nor built again; the typed text and the
    // stored answer must both have survived.
    QVERIFY(m_shell.nav->findChild<WorkshopQuestionsView*>() == page);
    QCOMPARE(text->toPlainText(), u"Patience"_s);
    QCOMPARE(page->answers().value(u"q3"_s), std::optional(u"Patience"_s));
    QCOMPARE(page->submitButton()->text(), u"Submit Answers"_s);
}

void TstWorkshops::noAttemptsLeft()
{
    // Uses up all three attempts in the questions' response while the list still reports two for
    // this workshop, so the page has to go by its own response.
    m_questions.insert(u"remaining_attempts"_s, 0);
    m_questions.insert(u"used_attempts"_s, 3);
    openWorkshops({ 1280, 720 });
    WorkshopQuestionsView* page = openTest(0, u"Warm-up Quiz"_s);
    QVERIFY(page);
    // The dialog opens once by itself.
    QTRY_VERIFY(topDialog(u"noAttemptsDialog"_s));
    QWidget* dialog = topDialog(u"noAttemptsDialog"_s);
    QCOMPARE(texts(dialog, u"noAttemptsTitle"_s), QStringList { u"No Attempts Remaining"_s });
    QVERIFY(texts(dialog, u"noAttemptsText"_s).first().startsWith(u"You have reached the maximum attempt limit"_s));
    // The barrier does not close it; OK does, and the page stays.
    QTest::mouseClick(dialog->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    QVERIFY(topDialog(u"noAttemptsDialog"_s));
    dialog->findChild<QPushButton*>(u"noAttemptsOk"_s)->click();
    QTRY_VERIFY(!topDialog(u"noAttemptsDialog"_s));
    settle();
    QVERIFY(m_shell.nav->findChild<WorkshopQuestionsView*>() == page);
    QVERIFY(page->hasShownNoAttemptsDialog());

    // One control of each kind, so a kind left enabled is named in the failure message.
    for (QWidget* control :
        QList<QWidget*> { shown<QRadioButton>(page, u"answerOption"_s).first(),
            shown<QComboBox>(page, u"dropDownAnswer"_s).first(), shown<QPlainTextEdit>(page, u"textAnswer"_s).first() })
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
    QCOMPARE(shown<QPlainTextEdit>(page, u"textAnswer"_s).first()->placeholderText(), u"No remaining attempts left."_s);
    // A click on a disabled button has no effect, so no answer may be recorded.
    QTest::mouseClick(shown<QRadioButton>(page, u"answerOption"_s).first(), Qt::LeftButton);
    QVERIFY(page->answers().isEmpty());
    QCOMPARE(page->submitButton()->text(), u"No Attempts Left"_s);
    // The submit button still reacts: it opens the dialog at each press, not just the first, and
    // sends nothing.
    for (int press = 0; press < 2; ++press) {
        QTest::mouseClick(page->submitButton(), Qt::LeftButton);
        QTRY_VERIFY(topDialog(u"noAttemptsDialog"_s));
        topDialog(u"noAttemptsDialog"_s)->findChild<QPushButton*>(u"noAttemptsOk"_s)->click();
        QTRY_VERIFY(!topDialog(u"noAttemptsDialog"_s));
    }
    QVERIFY(m_shell.stub.requestsTo(kApis, kQuiz).isEmpty());
}

// ---- The demo backend -----------------------------------------------------------------------

void TstWorkshops::demoStudentSubmitsAndRunsOut()
{
    // Signs in at a second server that keeps state, submits once there and watches the remaining
    // attempts go down.
    DemoBackend demo(QStringLiteral(VELMORA_DEMO_DATA));
    QVERIFY(demo.stub().listenLocal() != 0);
    qputenv("VELMORA_BASE_URL", demo.stub().apiBase().toUtf8());
    // Later tests use the fixture's stub, so the address is put back on every way out, including
    // the early return of a failed check. Declared after `demo`, the guard runs before that server
    // is destroyed.
    const auto restore = qScopeGuard([this] { qputenv("VELMORA_BASE_URL", m_shell.stub.apiBase().toUtf8()); });
    // Renewed after the address has been changed, so that the providers start out with the demo
    // server.
    shell::ShellFixture::freshProviders();
    QVERIFY(!signInAtDemoBackend().isEmpty());
    platform::PreferenceStore::instance().setBool(PreferenceKeys::isTutorialShown, true);

    m_shell.openDashboard({ 1280, 720 });
    m_shell.nav->pushNamed(u"/career"_s);
    QTRY_VERIFY(m_shell.nav->findChild<Career*>());
    m_career = m_shell.nav->findChild<Career*>();
    m_career->selectTab(Career::WorkshopsTab);
    // An empty list is waited out too, since the card and its badge are read next.
    QTRY_VERIFY(!content().isLoading() && !content().workshops().isEmpty());
    settle();
    auto* view = qobject_cast<WorkshopsView*>(m_career->currentView());
    QCOMPARE(texts(view, u"cardBadge"_s).first(), u"Remaining Attempts: 2"_s);

    WorkshopQuestionsView* page = openTest(0, u"Self Review"_s);
    QVERIFY(page);
    QTest::mouseClick(shown<QRadioButton>(page, u"answerOption"_s).first(), Qt::LeftButton);
    QPlainTextEdit* text = shown<QPlainTextEdit>(page, u"textAnswer"_s).first();
    text->setFocus();
    QTest::keyClicks(text, u"How the team measures success"_s);
    QCOMPARE(page->submitButton()->text(), u"Submit Answers"_s);
    QTest::mouseClick(page->submitButton(), Qt::LeftButton);
    QTRY_VERIFY(!m_shell.nav->findChild<WorkshopQuestionsView*>());
    QCOMPARE(platform::SnackBar::current(m_shell.window.get())->message(), u"Answers submitted successfully!"_s);
    QTRY_VERIFY(!content().isLoading());
    settle();
    view = qobject_cast<WorkshopsView*>(m_career->currentView());
    // Down from 2: the list was fetched again after the submission and shows the count as the
    // server now has it.
    QCOMPARE(texts(view, u"cardBadge"_s).first(), u"Remaining Attempts: 1"_s);

    // The exhausted workshop's test shows its dialog.
    page = openTest(1, u"CV Checklist"_s);
    QVERIFY(page);
    QTRY_VERIFY(topDialog(u"noAttemptsDialog"_s));
    QCOMPARE(page->submitButton()->text(), u"No Attempts Left"_s);
    // Closed here while the demo server still exists, rather than leaving it to `cleanup`, which
    // runs after that server is gone.
    m_shell.closeWindow();
}

void TstWorkshops::screenshots()
{
    // Adds a third workshop with a mix of filled and empty types to the default two, for a fuller
    // picture.
    QJsonArray many = m_workshops;
    many.append(workshopOf(u"42"_s, u"CV and Cover Letters"_s,
        { typeOf(u"Post-assessment"_s, { titleOf(u"CV Checklist"_s, u"Yes"_s) }), typeOf(u"Feedback"_s, {}),
            typeOf(u"Reflection"_s, { titleOf(u"One Page"_s, u"No"_s) }) },
        1));
    m_workshops = many;
    for (const QSize size : { QSize(1280, 720), QSize(800, 620) }) {
        const QString tag = u"%1x%2"_s.arg(size.width()).arg(size.height());
        WorkshopsView* view = openWorkshops(size);
        QVERIFY(screen::saveScreenshot(*view, u"workshops_list_"_s + tag));
        // A blank or nearly blank rendering would have few colours, so this catches a picture that
        // was saved without its content.
        QVERIFY(colourCount(screen::widgetImage(*view)) > 30);
        QTest::mouseClick(view->cards().at(0), Qt::LeftButton);
        settle();
        QVERIFY(screen::saveScreenshot(*topDialog(u"testTypesSheet"_s), u"workshops_sheet_"_s + tag));
        // The previous pass of the loop left this at 0, which would open the dialog over the
        // questions page.
        m_questions.insert(u"remaining_attempts"_s, 2);
        WorkshopQuestionsView* page = nullptr;
        // `openTest` would click the card again, but the sheet is already open for its picture, so
        // the tile is pressed directly.
        for (QPushButton* tile : topDialog(u"testTypesSheet"_s)->findChildren<QPushButton*>(u"testTitleTile"_s))
            if (tile->accessibleName() == u"Self Review") {
                tile->click();
                break;
            }
        // The assignment is part of the polled condition: the page is looked up anew at each try
        // until it exists and has its button.
        QTRY_VERIFY((page = m_shell.nav->findChild<WorkshopQuestionsView*>()) && page->submitButton());
        settle();
        QVERIFY(screen::saveScreenshot(*page, u"workshops_questions_"_s + tag));
        page->findChild<GlobalAppBar*>()->backButton()->click();
        QTRY_VERIFY(!m_shell.nav->findChild<WorkshopQuestionsView*>());
        settle();
        // Set before the page opens, because the dialog follows from the response fetched then.
        m_questions.insert(u"remaining_attempts"_s, 0);
        page = openTest(0, u"Warm-up Quiz"_s);
        QVERIFY(page);
        QTRY_VERIFY(topDialog(u"noAttemptsDialog"_s));
        settle();
        QVERIFY(screen::saveScreenshot(*topDialog(u"noAttemptsDialog"_s), u"workshops_no_attempts_"_s + tag));
        topDialog(u"noAttemptsDialog"_s)->findChild<QPushButton*>(u"noAttemptsOk"_s)->click();
        QTRY_VERIFY(!topDialog(u"noAttemptsDialog"_s));
        // Scrolled to its foot, where the button says why nothing can be sent.
        auto* scroll = page->findChild<QScrollArea*>(u"questionsScroll"_s);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        settle();
        QVERIFY(screen::saveScreenshot(*page, u"workshops_no_attempts_page_"_s + tag));
        // Each size gets a window of its own; the deferred deletions are run before the next one
        // is opened.
        m_shell.closeWindow();
        settle();
    }
}

QTEST_MAIN(TstWorkshops)
#include "tst_workshops.moc"
