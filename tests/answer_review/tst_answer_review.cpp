/*
 * Exercises the answer review list, its detail page and its submission form against a local HTTP
 * stub, first through the two providers alone and then through real windows driven by mouse and
 * keyboard. A test queues answers on the stub, starts a fetch or an upload, and then compares the
 * requests the stub recorded with what the provider or the page shows. Without a queued answer the
 * stub replies from its fixtures, which is where the two reviews, two courses and two teachers
 * expected in many tests come from. The stub, the stored preferences and the provider registry are
 * shared by the whole run, so they are reset before each data row, and providers have to be made
 * after the environment they read is set.
 */
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <QCoroTask>

#include "app/constants/app_colors.h"
#include "core/models/answer_review_list_model.h"
#include "log_capture.h"
#include "platform/ui/activation_keys.h"
#include "platform/ui/focus_traversal.h"
#include "platform/ui/text_editing_controller.h"
#include "platform/widgets/clamped_text.h"
#include "platform/widgets/floating_action_button.h"
#include "platform/widgets/refresh_indicator.h"
#include "presentation/screens/dashboard/pages/answer_review/review_detail_page.h"
#include "presentation/screens/dashboard/pages/answer_review/widgets/collapsible_section.h"
#include "presentation/screens/dashboard/pages/answer_review/widgets/dropdown_section.h"
#include "presentation/screens/dashboard/pages/answer_review/widgets/review_card.h"
#include "presentation/screens/dashboard/pages/answer_review/widgets/review_progress_line.h"
#include "presentation/screens/dashboard/pages/answer_review/widgets/submit_button.h"
#include "presentation/widgets/custom_main_button.h"
#include "presentation/widgets/custom_text_field.h"
#include "presentation/widgets/custom_text_field_helper.h"
#include "presentation/widgets/global_app_bar.h"
#include "review_support.h"
#include "scoped_env.h"

using namespace Qt::StringLiterals;
using namespace review;
using platform::PreferenceStore;

namespace {

using Prefs = std::optional<QString>;

// Expected when an upload is refused without a usable reason: a status 500 in the body with no
// message, or an HTTP code other than 200, even if that reply carries a message.
const auto kRejected = u"Server rejected the post. Try shortening the text."_s;
// Expected inside the list's error text after an HTTP 500. The list shows it wrapped as the
// exception prints itself, with a prefix and a status code suffix.
const auto kInternalError = u"Internal server error. Please contact support if the problem persists."_s;

// One element of the list reply's data array. Only check_status 1 makes a review count as checked;
// listCards shows 0 and 2 both as pending.
QString reviewJson(const QString& name, int checkStatus = 1)
{
    // The name goes into the JSON text as it is, so a quote or a backslash in it would have to be
    // escaped by the caller. It is also filled in before the number, so a name holding a place
    // marker such as %1 would take the check status.
    return uR"({"id_auto": 1, "name_homewrk": "%1", "des": "answer", "teacher_cmnt": "ok", "statuss": "x",
        "check_status": %2, "gen_datee": "2026-10-02", "gen_timee": "10:00:00"})"_s.arg(name)
        .arg(checkStatus);
}

// The status is raw JSON, quotes included: the default gives the text "200", while passing 200
// without quotes gives the number. An empty list of names gives an empty data array, not a missing
// one.
QString listReply(const QStringList& names, const QString& status = u"\"200\""_s)
{
    QStringList elements;
    for (const QString& name : names)
        elements << reviewJson(name);
    // Both values go in with a single arg call, which replaces the markers in one pass, so a
    // percent sign inside an element is not taken for a marker.
    return uR"({"status": %1, "message": "ok", "data": [%2]})"_s.arg(status, elements.join(u','));
}

QStringList namesOf(const QList<AnswerReviewListModel>& reviews)
{
    QStringList names;
    for (const AnswerReviewListModel& r : reviews)
        names << r.nameHomewrk().value_or(u"<none>"_s);
    return names;
}

// Gives an empty list both when no choices have been loaded and when the loaded ones hold no
// course; a test that must tell these apart has to look at options() itself.
QStringList courseNames(const AnswerReviewProvider& provider)
{
    QStringList names;
    if (provider.options())
        for (const Course& c : provider.options()->courses())
            names << c.courseName();
    return names;
}

QStringList teacherNames(const AnswerReviewProvider& provider)
{
    QStringList names;
    if (provider.options())
        for (const Teacher& t : provider.options()->teachers())
            names << t.teacherName();
    return names;
}

// Reads the entries by index and leaves the current selection alone, so it can be called in the
// middle of a test without triggering a choice.
QStringList itemsOf(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// Runs a task to its end: one that threw would leave waitFor hanging.
QCoro::Task<> settle(QCoro::Task<> task)
{
    try {
        // The task is a by-value parameter, so it lives in this coroutine's own frame until the
        // awaited work has ended, even if the caller's variable was moved from.
        co_await std::move(task);
    } catch (...) {
        // Ends the whole program, not just the current row, since an escaped exception breaks what
        // the other tests rely on: failures are reported through the provider's state.
        qFatal("a provider operation threw");
    }
}

}

// Qt Test runs the private slots in the order they are declared, and calls a slot ending in _data
// first to fill the rows of the test it is named after. init and cleanup run around each row, not
// just around each test. openFilledForm is an ordinary private method, so it is not run as a test.
class TstAnswerReview final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // The providers, over the stub.
    void credentials_data();
    void credentials();
    void listReplies_data();
    void listReplies();
    void latestFetchWins_data();
    void latestFetchWins();
    void choices_data();
    void choices();
    void teacherReplies_data();
    void teacherReplies();
    void uploadFields_data();
    void uploadFields();
    void logoutEmptiesBothAndDropsLateReplies();

    // The screens.
    void listCards();
    void listStates_data();
    void listStates();
    void failedRefreshKeepsTheList_data();
    void failedRefreshKeepsTheList();
    void detailCutsAtEightLines();
    void detailCopiesTheAnswer();
    void formEnableRule_data();
    void formEnableRule();
    void courseChangeClearsTheTeacher();
    void reopenLoadsTheKeptCoursesTeachers_data();
    void reopenLoadsTheKeptCoursesTeachers();
    void formSendsTrimmedTexts();
    void uploadOutcomes_data();
    void uploadOutcomes();
    void uploadKeepsTheFocusOnSubmit();
    void nextStudentStartsClean();

private:
    // Opens the review form once its choices are in, and picks a course and a teacher.
    AnswerReviewPage* openFilledForm();

    // Listens once for the whole run, so the address put into the environment stays valid for each
    // new set of providers. It is declared before the window and therefore destroyed after it, so
    // pages still open at the end do not outlive their backend.
    BackendStub m_stub;
    Window m_window;
};

// Runs once before the tests. If a check in here fails, Qt Test runs none of the test functions,
// which is what is wanted when there is no backend to talk to.
void TstAnswerReview::initTestCase()
{
    LogCapture::install();
    QLoggingCategory::setFilterRules(u"velmora.*=true"_s);
    // Without animations a pushed or popped route is in place right away, so tests can call top()
    // directly after a push and click on the page they get.
    platform::Navigator::setAnimationsEnabled(false);
    // Removes the directory around the preference file and not just the file, so that nothing
    // stored by an earlier run can name a student or leave a token behind.
    QDir(QFileInfo(PreferenceStore::filePath()).absolutePath()).removeRecursively();
    // A port of 0 is the sign that listening failed.
    QVERIFY(m_stub.listenLocal() != 0);
    m_stub.setFixtureDirectory(qEnvironmentVariable("VELMORA_FIXTURES"));
    // Has to come after listenLocal, which settles the port, and before init makes the first
    // providers, because their clients take the address when they are made.
    qputenv("VELMORA_BASE_URL", m_stub.apiBase().toUtf8());
}

// Brings the shared state back to a signed-in student with new providers. Answers left over from a
// previous row must go first, or they would be given to this row's requests. signIn also undoes
// what credentials wrote, as it drops the identifier preferences and stores the record and the
// token again.
void TstAnswerReview::init()
{
    m_stub.clearScripts();
    m_stub.clearRequests();
    LogCapture::clear();
    signIn();
    freshProviders();
}

// Runs after a failed row too, and after tests that opened no window, for which close has nothing
// to destroy. Closing here keeps pages from surviving into the next init, which replaces the
// providers they use.
void TstAnswerReview::cleanup()
{
    m_window.close();
}

void TstAnswerReview::credentials_data()
{
    // The identifier preferences, the stored login record and the token, and the identifier both
    // providers then send (none: no request, and the list says "Missing Credentials").
    QTest::addColumn<Prefs>("studentId");
    QTest::addColumn<Prefs>("studentCode");
    QTest::addColumn<Prefs>("record");
    QTest::addColumn<Prefs>("token");
    QTest::addColumn<Prefs>("sent");
    // An absent value makes setPreference remove the key, while an empty text is stored as such.
    // Both occur in the rows because both must lead on to the next source of the identifier.
    const Prefs none;
    // Here the identifier is a JSON number, and it is expected to be sent as the text 10452. The
    // order the rows establish is: student_id preference, student_code preference, the record's
    // student_id, then the record's student_code.
    const Prefs record = uR"({"student_id": 10452, "student_code": "KVR-1"})"_s;
    const Prefs token = kToken;
    QTest::newRow("student_id preference first")
        << Prefs(u"S-77"_s) << Prefs(u"C-88"_s) << record << token << Prefs(u"S-77"_s);
    QTest::newRow("an empty student_id: the code")
        << Prefs(u""_s) << Prefs(u"C-88"_s) << record << token << Prefs(u"C-88"_s);
    QTest::newRow("neither: the record's number as text") << none << none << record << token << Prefs(u"10452"_s);
    QTest::newRow("neither: the record's code")
        << none << Prefs(u""_s) << Prefs(uR"({"student_code": "KVR-1"})"_s) << token << Prefs(u"KVR-1"_s);
    QTest::newRow("a preference names the student without a record")
        << Prefs(u"S-77"_s) << none << none << token << Prefs(u"S-77"_s);
    QTest::newRow("nothing names the student") << none << none << Prefs(u"{}"_s) << token << none;
    QTest::newRow("no record at all") << none << none << none << token << none;
    // An identifier alone is not enough: S-77 is known here, yet no request may go out.
    QTest::newRow("no token") << Prefs(u"S-77"_s) << none << record << none << none;
    QTest::newRow("an undecodable record") << none << none << Prefs(u"{not json"_s) << token << none;
}

// Sets up one combination of stored values, runs both fetches to their end and then looks at what
// reached the stub. Since both providers run on the same row, a change to how one of them finds
// the student shows up as a difference from the other.
void TstAnswerReview::credentials()
{
    QFETCH(Prefs, studentId);
    QFETCH(Prefs, studentCode);
    QFETCH(Prefs, record);
    QFETCH(Prefs, token);
    QFETCH(Prefs, sent);
    // These writes override what signIn stored in init. The providers already exist by now, so the
    // test also relies on them reading the preferences at the time of the fetch.
    setPreference(PreferenceKeys::studentId, studentId);
    setPreference(PreferenceKeys::studentCode, studentCode);
    setPreference(PreferenceKeys::loginResponse, record);
    setPreference(PreferenceKeys::authToken, token);

    QCoro::waitFor(settle(listProvider().fetchAnswerReviews()));
    QCoro::waitFor(settle(formProvider().fetchVleInitialData()));
    const QList<RecordedRequest> lists = m_stub.requestsTo(kApis, kList);
    const QList<RecordedRequest> choices = m_stub.requestsTo(kApis, kChoices);
    if (!sent) {
        QCOMPARE(lists.size(), 0);
        QCOMPARE(choices.size(), 0);
        QCOMPARE(listProvider().errorMessage(), Prefs(u"Missing Credentials"_s));
        QVERIFY(!LogCapture::linesContaining({ u"FETCH CANCELLED: StudentID or Token is null"_s }).isEmpty());
    } else {
        QCOMPARE(lists.size(), 1);
        // The order of the names is compared too, and it differs between the two requests: the
        // list puts the token first and what_data last, the choices start with what_data.
        QCOMPARE(queryNames(lists[0]), (QStringList { u"auth_token"_s, u"student_id"_s, u"what_data"_s }));
        QCOMPARE(lists[0].value(u"student_id"_s), *sent);
        // Reading through the optional is allowed here because each row that expects an identifier
        // to be sent also has a token.
        QCOMPARE(lists[0].value(u"auth_token"_s), *token);
        QCOMPARE(choices.size(), 1);
        QCOMPARE(queryNames(choices[0]), (QStringList { u"what_data"_s, u"student_id"_s, u"auth_token"_s }));
        QCOMPARE(choices[0].value(u"student_id"_s), *sent);
        QCOMPARE(listProvider().errorMessage(), Prefs());
    }
    if (QLatin1String(QTest::currentDataTag()) == "an undecodable record"_L1)
        QVERIFY(!LogCapture::linesContaining({ u"Error decoding login_response"_s }).isEmpty());
    // Checked in each row, whether or not a request was made: the token must not turn up in a
    // captured log line.
    QCOMPARE(LogCapture::linesContaining({ kToken }), QStringList());
}

void TstAnswerReview::listReplies_data()
{
    // After a good first fetch (the fixture's two reviews), the reply of a second one: what the
    // list then holds and the error it shows.
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<Prefs>("error");
    // The rows that expect these names are the failures: a fetch that goes wrong leaves the
    // earlier list in place and only sets the error.
    const QStringList before { u"Photosynthesis summary"_s, u"Newton's second law"_s };
    QTest::newRow("status 200") << reply(listReply({ u"A"_s, u"B"_s }, u"200"_s)) << QStringList { u"A"_s, u"B"_s }
                                << Prefs();
    QTest::newRow("status \"200\"") << reply(listReply({ u"C"_s })) << QStringList { u"C"_s } << Prefs();
    QTest::newRow("status 404 with a message")
        << reply(uR"({"status": 404, "message": "No reviews for this student"})"_s) << before
        << Prefs(u"No reviews for this student"_s);
    QTest::newRow("status 404 without one")
        << reply(uR"({"status": 404})"_s) << before << Prefs(u"Failed to load data"_s);
    QTest::newRow("HTTP 500") << reply(u"{}"_s, 500) << before
                              << Prefs(u"ApiException: "_s + kInternalError + u" (Status code: null)"_s);
    // A missing data key counts as an empty list and replaces the earlier reviews without an
    // error. Data of the wrong type, two rows below, is a failure and keeps them.
    QTest::newRow("no data") << reply(uR"({"status": 200, "message": "ok"})"_s) << QStringList() << Prefs();
    // Of the four elements only the first and the last survive: the second has its check_status as
    // a text and the third is a plain number. One unusable element does not cost the student the
    // rest of the list.
    QTest::newRow("a bad element and a non-object skipped")
        << reply(uR"({"status": "200", "data": [%1, {"name_homewrk": "Bad", "check_status": "1"}, 7, %2]})"_s.arg(
               reviewJson(u"First"_s), reviewJson(u"Last"_s, 2)))
        << QStringList { u"First"_s, u"Last"_s } << Prefs();
    QTest::newRow("data not a list") << reply(uR"({"status": 200, "data": {"a": 1}})"_s) << before
                                     << Prefs(u"Failed to load data"_s);
    QTest::newRow("a list, not an object") << reply(u"[1, 2]"_s) << before << Prefs(u"Failed to load data"_s);
}

// Fetches twice with the same provider, first from the fixture and then with the row's answer. The
// first fetch is needed because keeping the old list can only be seen when there is one.
void TstAnswerReview::listReplies()
{
    QFETCH(StubAnswer, answer);
    QFETCH(QStringList, names);
    QFETCH(Prefs, error);
    AnswerReviewListProvider& provider = listProvider();
    QCoro::waitFor(settle(provider.fetchAnswerReviews()));
    QCOMPARE(namesOf(provider.reviewList()), (QStringList { u"Photosynthesis summary"_s, u"Newton's second law"_s }));
    QVERIFY(provider.reviewList()[0].isChecked());
    QVERIFY(!provider.reviewList()[1].isChecked());

    // Queued after the first fetch has ended, since that one would otherwise take it instead of
    // the fixture.
    m_stub.script(kApis, kList, answer, 1);
    QCoro::waitFor(settle(provider.fetchAnswerReviews()));
    QCOMPARE(namesOf(provider.reviewList()), names);
    QCOMPARE(provider.errorMessage(), error);
    QVERIFY(!provider.isLoading());
}

void TstAnswerReview::latestFetchWins_data()
{
    // How long each of two overlapping fetches waits for its answer.
    QTest::addColumn<int>("firstDelay");
    QTest::addColumn<int>("secondDelay");
    // Both are under way together: the first is still waiting when the second starts.
    QTest::newRow("the first is slow") << 600 << 0;
    QTest::newRow("the second is slow") << 150 << 600;
}

// Starts two fetches that overlap and records the provider's state at each change. The order in
// which the fetches were started has to decide the result, not the order in which the answers
// arrive.
void TstAnswerReview::latestFetchWins()
{
    QFETCH(int, firstDelay);
    QFETCH(int, secondDelay);
    AnswerReviewListProvider& provider = listProvider();
    // What the list screen would see at each notification: loading, and the names listed.
    QList<QPair<bool, QStringList>> seen;
    QObject watching; // the connection ends with this test
    // The handler writes to a local list by reference. The watching object is declared after that
    // list and so is destroyed first, which ends the connection before the list goes away, also
    // when a check returns early.
    connect(&provider, &platform::ChangeNotifier::changed, &watching, [&] {
        seen.append({ provider.isLoading(), namesOf(provider.reviewList()) });
    });
    m_stub.script(kApis, kList, delayed(reply(listReply({ u"First"_s })), firstDelay), 1);
    m_stub.script(kApis, kList, delayed(reply(listReply({ u"Second"_s })), secondDelay), 1);
    // The coroutine starts running at the call, without being awaited. Waiting for its request to
    // be recorded makes certain that it gets the first queued answer and the second fetch gets the
    // other.
    QCoro::Task<> first = provider.fetchAnswerReviews();
    QTRY_COMPARE(m_stub.requestsTo(kApis, kList).size(), 1);
    QCoro::Task<> second = provider.fetchAnswerReviews();
    // The later fetch is awaited first. With delays of 600 and 0 the earlier one is then still
    // open, and awaiting it next gives its late answer the chance to do damage before the checks.
    // With 150 and 600 the earlier answer comes in while the later fetch is still loading.
    QCoro::waitFor(settle(std::move(second)));
    QCoro::waitFor(settle(std::move(first)));
    QCOMPARE(m_stub.requestsTo(kApis, kList).size(), 2);
    // The earlier answer never shows, and the loading lasts until the latest has ended.
    QVERIFY(!seen.isEmpty());
    // The last recorded state must be the finished one with the later list. A late notification
    // from the earlier fetch that changed this would become the last entry and fail here.
    QCOMPARE(seen.last(), qMakePair(false, QStringList { u"Second"_s }));
    // Looks at each entry but the last: with three notifications, those at 0 and 1 must still say
    // loading, and neither may list the earlier answer.
    for (qsizetype i = 0; i + 1 < seen.size(); ++i) {
        QVERIFY2(seen[i].first, qPrintable(u"loading ended at notification %1"_s.arg(i)));
        QVERIFY(!seen[i].second.contains(u"First"_s));
    }
}

void TstAnswerReview::choices_data()
{
    // After the fixture's choices, the reply of the next opening of the form.
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<QStringList>("courses");
    const QStringList before { u"Biology"_s, u"Physics"_s };
    QTest::newRow("new choices") << reply(uR"({"status": 200, "courses": [{"course_id": 5, "course_name": "Art"}]})"_s)
                                 << QStringList { u"Art"_s };
    // A course identifier must be a JSON number. A teacher's may be of another kind, as the test
    // itself checks, so the two are not read alike.
    QTest::newRow("course_id as text") << reply(
        uR"({"status": 200, "message": "ok", "courses": [{"course_id": "5", "course_name": "Art"}]})"_s)
                                       << before;
    QTest::newRow("status \"200\" passes, then fails the read")
        << reply(uR"({"status": "200", "courses": [{"course_id": 5, "course_name": "Art"}]})"_s) << before;
    QTest::newRow("status 500") << reply(uR"({"status": 500, "courses": []})"_s) << before;
    QTest::newRow("HTTP 500") << reply(u"{}"_s, 500) << before;
    // Unlike the review list, which skips bad elements, the choices are taken as a whole or not at
    // all: one bad teacher also rejects the course that came with it.
    QTest::newRow("a teacher that is not an object")
        << reply(uR"({"status": 200, "courses": [{"course_id": 5}], "teachers": [3]})"_s) << before;
}

// Loads the fixture's choices, then fetches again with the row's answer. A failed second fetch has
// to leave the earlier courses on offer and still end the loading.
void TstAnswerReview::choices()
{
    QFETCH(StubAnswer, answer);
    QFETCH(QStringList, courses);
    AnswerReviewProvider& provider = formProvider();
    QCoro::waitFor(settle(provider.fetchVleInitialData()));
    QCOMPARE(courseNames(provider), (QStringList { u"Biology"_s, u"Physics"_s }));
    // Names are shown without their surrounding blanks; an id of any kind is kept as text.
    QCOMPARE(teacherNames(provider), (QStringList { u"Ms. Grace Hopper"_s, u"Mr. Alan Turing"_s }));
    QCOMPARE(provider.options()->teachers()[1].teacherId(), u"8"_s);

    m_stub.script(kApis, kChoices, answer, 1);
    QCoro::waitFor(settle(provider.fetchVleInitialData()));
    QCOMPARE(courseNames(provider), courses);
    QVERIFY(!provider.isLoading());
}

void TstAnswerReview::teacherReplies_data()
{
    // The reply to the teachers of course 12: the teachers then offered, and whether the debug
    // console got a "Teacher Fetch Error: " line.
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<QStringList>("teachers");
    QTest::addColumn<bool>("logged");
    const QStringList before { u"Ms. Grace Hopper"_s, u"Mr. Alan Turing"_s };
    QTest::newRow("the course's teachers")
        << reply(uR"({"status": 200, "message": "ok", "teachers": [{"teacher_id": 9, "teacher_name": "Dr. Who"}]})"_s)
        << QStringList { u"Dr. Who"_s } << false;
    // A reply without a teachers key is a valid answer that empties the list; the earlier teachers
    // belong to another course and are not kept.
    QTest::newRow("no teachers") << reply(uR"({"status": 200, "message": "ok"})"_s) << QStringList() << false;
    QTest::newRow("status as text") << reply(
        uR"({"status": "200", "message": "ok", "teachers": [{"teacher_id": 9, "teacher_name": "Dr. Who"}]})"_s)
                                    << before << true;
    // The message is required in this reply, although the first row of choices_data is accepted
    // without one. A reply that lacks it cannot be read, so the old teachers stay and the error is
    // logged.
    QTest::newRow("no message") << reply(
        uR"({"status": 200, "teachers": [{"teacher_id": 9, "teacher_name": "Dr. Who"}]})"_s)
                                << before << true;
    QTest::newRow("a name that is not a text")
        << reply(uR"({"status": 200, "message": "ok", "teachers": [{"teacher_id": 9, "teacher_name": 4}]})"_s) << before
        << true;
    // The backend's own refusal leaves the teachers as they were and logs nothing, whereas an HTTP
    // error or an unreadable reply does log a line.
    QTest::newRow("status 404") << reply(uR"({"status": 404, "message": "none"})"_s) << before << false;
    QTest::newRow("HTTP 500") << reply(u"{}"_s, 500) << before << true;
}

// Loads the choices first so that there are teachers to keep or replace, then asks for those of
// course 12.
void TstAnswerReview::teacherReplies()
{
    QFETCH(StubAnswer, answer);
    QFETCH(QStringList, teachers);
    QFETCH(bool, logged);
    AnswerReviewProvider& provider = formProvider();
    QCoro::waitFor(settle(provider.fetchVleInitialData()));
    m_stub.script(kApis, kChoices, answer, 1);
    QCoro::waitFor(settle(provider.fetchTeachersByCourse(u"12"_s)));

    // Both fetches go to the same endpoint under the same what_data, so the last request is the
    // one for the course. It differs from the first by the added course_id.
    const RecordedRequest request = m_stub.requestsTo(kApis, kChoices).last();
    QCOMPARE(queryNames(request), (QStringList { u"what_data"_s, u"student_id"_s, u"auth_token"_s, u"course_id"_s }));
    QCOMPARE(request.value(u"course_id"_s), u"12"_s);
    QCOMPARE(teacherNames(provider), teachers);
    // The courses stay whatever the teachers' reply was.
    QCOMPARE(courseNames(provider), (QStringList { u"Biology"_s, u"Physics"_s }));
    QCOMPARE(LogCapture::linesContaining({ u"Teacher Fetch Error: "_s }).isEmpty(), !logged);
    QVERIFY(!provider.isTeacherLoading());
}

void TstAnswerReview::uploadFields_data()
{
    // The teacher chosen and the for_teacher_id then sent.
    QTest::addColumn<std::optional<Teacher>>("teacher");
    QTest::addColumn<QString>("sent");
    QTest::newRow("a teacher") << std::optional(Teacher(u"7"_s, u"Ms. Grace Hopper"_s)) << u"7"_s;
    // A teacher who was chosen but came without an identifier is sent as the text null, while no
    // teacher at all is sent as 0. The backend gets different values for the two cases, so they
    // must not be merged.
    QTest::newRow("a teacher without an id")
        << Teacher::fromJson(QJsonObject { { u"teacher_name"_s, u"X"_s } }) << u"null"_s;
    QTest::newRow("none") << std::optional<Teacher>() << u"0"_s;
}

// Sets the choices directly on the provider and uploads, with no form in between. The parts are
// compared as name=value lines, which fixes their order as well as their content.
void TstAnswerReview::uploadFields()
{
    QFETCH(std::optional<Teacher>, teacher);
    QFETCH(QString, sent);
    AnswerReviewProvider& provider = formProvider();
    provider.setCourse(Course(12, u"Physics"_s));
    provider.setTeacher(teacher);
    const ReviewUploadResult result = QCoro::waitFor(provider.uploadReview(u"F = m a"_s, u"Newton"_s));
    // The outcomes are compared as numbers, so a failure prints both values.
    QCOMPARE(int(result.outcome), int(ReviewUploadResult::Outcome::Accepted));
    const QList<RecordedRequest> uploads = m_stub.requestsTo(kApis, kUpload);
    QCOMPARE(uploads.size(), 1);
    QCOMPARE(uploads[0].method, u"POST"_s);
    QStringList fields;
    for (const RecordedPart& part : uploads[0].parts)
        fields << part.name + u'=' + QString::fromUtf8(part.data);
    QCOMPARE(fields,
        (QStringList { u"auth_token="_s + kToken, u"what_data=upload_review_api"_s, u"course_id=12"_s,
            u"titlee=Newton"_s, u"des=F = m a"_s, u"for_teacher_id="_s + sent, u"student_id=10452"_s }));
    QVERIFY(!provider.isUploading());

    // No course chosen: nothing is sent and the upload has failed.
    provider.setCourse(std::nullopt);
    const ReviewUploadResult without = QCoro::waitFor(provider.uploadReview(u"a"_s, u"b"_s));
    QCOMPARE(int(without.outcome), int(ReviewUploadResult::Outcome::Refused));
    // The count is still 1, from the first upload: the refusal was made without contacting the
    // backend.
    QCOMPARE(m_stub.requestsTo(kApis, kUpload).size(), 1);
}

// Fills both providers, leaves a list fetch, a choices fetch and an upload open, and then clears
// the providers as a logout does. Their state is checked right after the clearing and once more
// when the late replies have come in.
void TstAnswerReview::logoutEmptiesBothAndDropsLateReplies()
{
    AnswerReviewListProvider& list = listProvider();
    AnswerReviewProvider& form = formProvider();
    QCoro::waitFor(settle(list.fetchAnswerReviews()));
    QCoro::waitFor(settle(form.fetchVleInitialData()));
    form.setCourse(form.options()->courses()[0]);
    form.setTeacher(form.options()->teachers()[0]);
    QCOMPARE(list.reviewList().size(), 2);

    // Requests of the first student still under way at the logout.
    m_stub.script(kApis, kList, delayed(reply(listReply({ u"Late"_s })), 300), 1);
    m_stub.script(kApis, kChoices, delayed(reply(uR"({"status": 200, "courses": [{"course_id": 5}]})"_s), 300), 1);
    m_stub.script(kApis, kUpload, delayed(reply(uR"({"status": 200})"_s), 300), 1);
    QCoro::Task<> lateList = list.fetchAnswerReviews();
    QCoro::Task<> lateChoices = form.fetchVleInitialData();
    QCoro::Task<ReviewUploadResult> lateUpload = form.uploadReview(u"answer"_s, u"title"_s);
    // The count is 2 because the choices were already fetched once above. Waiting until the stub
    // has these requests means that the clearing happens while they are under way and not before
    // they are sent; 300 ms leaves time for that.
    QTRY_COMPARE(m_stub.requestsTo(kApis, kChoices).size(), 2);
    QTRY_COMPARE(m_stub.requestsTo(kApis, kUpload).size(), 1);
    QVERIFY(form.isUploading());
    const ProviderResetReport report = AppProvider::clearAllProviders();
    QVERIFY(report.cleared.contains(u"AnswerReviewProvider"_s));
    QVERIFY(report.cleared.contains(u"AnswerReviewListProvider"_s));
    // Covers the loading flags as well as the data, since a flag left on would show the next
    // student a spinner or a blocked button that nothing ends.
    const auto empty = [&] {
        return list.reviewList().isEmpty() && !list.errorMessage() && !list.isLoading() && !form.options()
            && !form.selectedCourse() && !form.selectedTeacher() && !form.isLoading() && !form.isTeacherLoading()
            && !form.isUploading();
    };
    QVERIFY(empty());
    QCoro::waitFor(settle(std::move(lateList)));
    QCoro::waitFor(settle(std::move(lateChoices)));
    // The upload's sender is told nothing: neither an acceptance nor a refusal of the last student's.
    QCOMPARE(int(QCoro::waitFor(std::move(lateUpload)).outcome), int(ReviewUploadResult::Outcome::Dropped));
    QVERIFY(empty());
}

// --- The screens --------------------------------------------------------------------------------

void TstAnswerReview::listCards()
{
    // The four elements are a checked review, a pending one, one without a name and one with an
    // empty name and no date. Each takes a different way through the card's fallback texts.
    m_stub.script(kApis, kList,
        reply(uR"({"status": "200", "data": [%1, %2, {"check_status": 0, "gen_datee": "2026-12-01"},
            {"name_homewrk": "", "check_status": 2}]})"_s.arg(
            reviewJson(u"écrire un essai"_s, 1), reviewJson(u"pending work"_s, 0))));
    m_window.open(u"/answerReview"_s);
    auto* page = m_window.top<AnswerReviewListPage>();
    QVERIFY(page);
    QTRY_COMPARE(page->cards().size(), 4);
    QCOMPARE(page->shownBody()->objectName(), u"reviewsList"_s);
    QCOMPARE(m_window.nav->findChild<GlobalAppBar*>()->title(), u"Homework Reviews"_s);

    struct Card {
        QString badge, title, status, date;
    };
    // The badge is the name's first letter in upper case, which works for é too, or H when there
    // is no letter to take. A missing name is shown as Untitled, but an empty one stays empty. A
    // missing date leaves just the label.
    const QList<Card> expected {
        { u"É"_s, u"écrire un essai"_s, u"Checked"_s, u"Submitted: 2026-10-02"_s },
        { u"P"_s, u"pending work"_s, u"Pending"_s, u"Submitted: 2026-10-02"_s },
        { u"H"_s, u"Untitled"_s, u"Pending"_s, u"Submitted: 2026-12-01"_s },
        { u"H"_s, QString(), u"Pending"_s, u"Submitted: "_s },
    };
    for (qsizetype i = 0; i < expected.size(); ++i) {
        ReviewCard* card = page->cards()[i];
        QCOMPARE(card->findChild<QLabel*>(u"reviewBadge"_s)->text(), expected[i].badge);
        QCOMPARE(card->titleText(), expected[i].title);
        QCOMPARE(card->findChild<QLabel*>(u"reviewStatus"_s)->text(), expected[i].status);
        QCOMPARE(card->findChild<QLabel*>(u"reviewDate"_s)->text(), expected[i].date);
        // The status has the same width whatever its text, so the badges line up from card to
        // card.
        QCOMPARE(card->findChild<QLabel*>(u"reviewStatus"_s)->width(), 100);
    }

    // A pending review only says so, in a floating bar 400 pixels wide.
    QTest::mouseClick(page->cards()[1], Qt::LeftButton);
    QCOMPARE(m_window.snackBar(), u"Review is pending. You can view details once the teacher checks it."_s);
    platform::SnackBar* bar = platform::SnackBar::current(m_window.nav);
    QCOMPARE(bar->width(), 400);
    QCOMPARE(bar->options().durationMs, 4000);
    // Still one route deep, so the click on the pending review opened nothing.
    QCOMPARE(m_window.nav->depth(), 1);
    // A checked one opens its details.
    QTest::mouseClick(page->cards()[0], Qt::LeftButton);
    auto* detail = m_window.top<ReviewDetailPage>();
    QVERIFY(detail);
    QCOMPARE(detail->questionSection()->body()->text(), u"écrire un essai"_s);
    QVERIFY(detail->progressLine()->isReviewed());

    // The floating button opens the form; back from it, the list is not fetched again.
    QVERIFY(m_window.nav->pop());
    // Counted just before the form is opened, so the comparison after coming back covers that
    // round trip alone.
    const qsizetype fetches = m_stub.requestsTo(kApis, kList).size();
    QTest::mouseClick(page->createButton(), Qt::LeftButton);
    QVERIFY(m_window.top<AnswerReviewPage>());
    QVERIFY(m_window.nav->pop());
    QCoreApplication::processEvents();
    QCOMPARE(m_stub.requestsTo(kApis, kList).size(), fetches);
    // The title bar's refresh fetches again.
    QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
    QTRY_COMPARE(m_stub.requestsTo(kApis, kList).size(), fetches + 1);
}

void TstAnswerReview::listStates_data()
{
    // The first fetch's answer and what the body then shows.
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("message");
    // The queued list is not used in this row: without a token no request is sent, as the count at
    // the end confirms. The leftover answer is cleared by the next init.
    QTest::newRow("missing credentials") << reply(listReply({})) << false << u"Missing Credentials"_s;
    QTest::newRow("a refusal") << reply(uR"({"status": 404, "message": "Nothing here"})"_s) << true
                               << u"Nothing here"_s;
    QTest::newRow("an empty list") << reply(listReply({})) << true << QString();
}

void TstAnswerReview::listStates()
{
    QFETCH(StubAnswer, answer);
    QFETCH(bool, signedIn);
    QFETCH(QString, message);
    if (!signedIn)
        PreferenceStore::instance().remove(PreferenceKeys::authToken);
    // The 200 ms hold the first fetch open long enough for the spinner to be seen before the
    // answer replaces it.
    m_stub.script(kApis, kList, delayed(answer, 200), 1);
    m_window.open(u"/answerReview"_s);
    auto* page = m_window.top<AnswerReviewListPage>();
    if (signedIn) {
        QTRY_COMPARE(page->shownBody()->objectName(), u"reviewsSpinner"_s);
        QTRY_VERIFY(!listProvider().isLoading());
    }
    // An empty list without an error still shows the list body, just with no cards in it; the
    // message label is kept for errors.
    if (message.isEmpty()) {
        QCOMPARE(page->shownBody()->objectName(), u"reviewsList"_s);
        QCOMPARE(page->cards().size(), 0);
    } else {
        QTRY_COMPARE(page->shownBody(), page->messageLabel());
        QCOMPARE(page->messageLabel()->text(), message);
    }
    QCOMPARE(m_stub.requestsTo(kApis, kList).size(), signedIn ? 1 : 0);
}

void TstAnswerReview::failedRefreshKeepsTheList_data()
{
    // What the backend does to the refresh, and what the bar over the kept list then says: the
    // backend's reason, or the client's text of a failure without the exception's record.
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<QString>("told");
    QTest::newRow("refused") << delayed(reply(uR"({"status": 500, "message": "Try later"})"_s), 200) << u"Try later"_s;
    // The answer is held for 3000 ms, beyond the 1000 ms the test sets as time-out, so the client
    // gives up first and the review in it must not appear.
    QTest::newRow("time-out") << delayed(reply(listReply({ u"Late"_s })),
        3000) << u"Response Timeout. The server is taking too long to respond. Please try again later."_s;
}

// Loads the fixture's two reviews and then refreshes with F5 into a failure. A first load that
// fails shows its message in the body, but here there is a list worth keeping, so the failure is
// told in a bar above it.
void TstAnswerReview::failedRefreshKeepsTheList()
{
    QFETCH(StubAnswer, answer);
    QFETCH(QString, told);
    const ScopedEnv timeout("VELMORA_API_TIMEOUT_MS", "1000");
    m_window.open(u"/answerReview"_s);
    auto* page = m_window.top<AnswerReviewListPage>();
    QTRY_COMPARE(page->cards().size(), 2);
    m_stub.script(kApis, kList, answer, 1);
    QTest::keyClick(page, Qt::Key_F5);
    // The list stays under the refresh indicator, and stays after the failure, which is told.
    QTRY_VERIFY(page->refreshIndicator()->isRefreshing());
    QCOMPARE(page->shownBody()->objectName(), u"reviewsList"_s);
    // Has a longer limit than the macro's default of 5 seconds, to leave room for the time-out row
    // on a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(!page->refreshIndicator()->isRefreshing(), 10000);
    QCOMPARE(page->shownBody()->objectName(), u"reviewsList"_s);
    QCOMPARE(page->cards().size(), 2);
    QCOMPARE(m_window.snackBar(), told);
    // The program's one error bar: red, and clear of the window's edges.
    platform::SnackBar* bar = platform::SnackBar::current(m_window.nav);
    QVERIFY(bar);
    QCOMPARE(bar->options().background, AppColors::red.color());
    QVERIFY(bar->options().floating);
}

// Checks the cut on the real page with short paragraphs and then the line layout itself with one
// long paragraph. The first shows that the toggle works, the second that wrapped lines are counted
// like paragraphs.
void TstAnswerReview::detailCutsAtEightLines()
{
    QStringList paragraphs;
    // Twelve paragraphs against a limit of eight lines, so the text is cut at any width.
    for (int i = 1; i <= 12; ++i)
        paragraphs << u"Paragraph %1 of the answer."_s.arg(i);
    const QString longAnswer = paragraphs.join(u'\n');
    const std::optional<AnswerReviewListModel> review = AnswerReviewListModel::fromJson(
        QJsonObject { { u"name_homewrk"_s, u"Essay"_s }, { u"des"_s, longAnswer }, { u"check_status"_s, 0 } });
    QVERIFY(review);
    m_window.open(u"/answerReview"_s);
    m_window.nav->push(std::make_unique<platform::Route>([review] { return new ReviewDetailPage(*review); }));
    auto* detail = m_window.top<ReviewDetailPage>();
    QVERIFY(detail);
    CollapsibleSection* section = detail->submissionSection();
    // The lines depend on the label's width, which is settled only once the page has been laid
    // out; counting them earlier would measure a different text.
    QTRY_VERIFY(section->body()->width() > 100);

    QCOMPARE(section->body()->visibleLines().size(), 8);
    // U+2026 is the ellipsis character, a single character and not three dots.
    QVERIFY(section->body()->visibleLines().last().endsWith(QChar(0x2026)));
    QVERIFY(section->body()->isClamped());
    QCOMPARE(section->toggleButton()->text(), u"Read More"_s);
    QTest::mouseClick(section->toggleButton(), Qt::LeftButton);
    // Equal to the paragraphs themselves because each is short enough for one line at this window
    // size. Longer paragraphs or a narrower window would wrap and break the comparison.
    QCOMPARE(section->body()->visibleLines(), paragraphs);
    QCOMPARE(section->toggleButton()->text(), u"Show Less"_s);
    QTest::mouseClick(section->toggleButton(), Qt::LeftButton);
    QCOMPARE(section->body()->visibleLines().size(), 8);
    // The other section keeps its own state.
    QVERIFY(!detail->questionSection()->isExpanded());
    QVERIFY(!detail->questionSection()->body()->isClamped());

    // Pending: the second step waits, and the feedback says the teacher is at it.
    QVERIFY(!detail->progressLine()->isReviewed());
    QCOMPARE(detail->feedbackLabel()->text(), u"Teacher is still evaluating..."_s);

    // One long paragraph is cut again when the width changes, always at its eighth line.
    const QString words = QStringList(200, u"word"_s).join(u' ');
    const QFont font = section->body()->font();
    // The same text is laid out at two widths. Both must give eight lines with the ellipsis on the
    // last, and no line may be wider than allowed, the one with the ellipsis included.
    for (int width : { 300, 600 }) {
        bool clamped = false;
        const QStringList lines = platform::ClampedText::layoutLines(words, font, width, 8, &clamped);
        QCOMPARE(lines.size(), 8);
        QVERIFY(clamped);
        QVERIFY(lines.last().endsWith(QChar(0x2026)));
        for (const QString& line : lines)
            QVERIFY(QFontMetrics(font).horizontalAdvance(line) <= width);
    }
    QVERIFY(!platform::ClampedText::layoutLines(u"short"_s, font, 300, 8).last().endsWith(QChar(0x2026)));
    // The section was closed again above, so this is the cut count of 8, and it has to be the same
    // in the narrower window.
    const int before = section->body()->visibleLines().size();
    m_window.resize(QSize(800, 620));
    QTRY_VERIFY(section->body()->width() < 800);
    QCOMPARE(section->body()->visibleLines().size(), before);
}

void TstAnswerReview::detailCopiesTheAnswer()
{
    const std::optional<AnswerReviewListModel> review
        = AnswerReviewListModel::fromJson(QJsonObject { { u"name_homewrk"_s, u"Essay"_s },
            { u"des"_s, u"My answer, whole."_s }, { u"teacher_cmnt"_s, u"Good work."_s }, { u"check_status"_s, 1 } });
    m_window.open(u"/answerReview"_s);
    m_window.nav->push(std::make_unique<platform::Route>([review] { return new ReviewDetailPage(*review); }));
    auto* detail = m_window.top<ReviewDetailPage>();
    // Only the student's own answer can be copied; the question's section has no button for it.
    QVERIFY(!detail->questionSection()->copyButton());
    // Emptied first, so that the text found afterwards can only come from the click.
    QApplication::clipboard()->clear();
    QTest::mouseClick(detail->submissionSection()->copyButton(), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), u"My answer, whole."_s);
    QCOMPARE(m_window.snackBar(), u"Copied to clipboard"_s);
    QCOMPARE(detail->feedbackLabel()->text(), u"Good work."_s);
    QVERIFY(detail->feedbackLabel()->font().italic());
    QVERIFY(detail->questionSection()->body()->font().bold());
    QVERIFY(!detail->submissionSection()->body()->font().bold());
}

// Leaves the form with course 12 and teacher 7 chosen and both texts empty. It returns null as
// soon as a step does not come about, because the Qt Test checks return without a value and cannot
// be used here; callers must verify the pointer before using it.
AnswerReviewPage* TstAnswerReview::openFilledForm()
{
    m_window.open(u"/answerReview"_s);
    m_window.nav->push(std::make_unique<platform::Route>([] { return new AnswerReviewPage(); }));
    auto* form = m_window.top<AnswerReviewPage>();
    if (!form)
        return nullptr;
    // Two entries are the fixture's courses. Until they are in, there is nothing to choose from.
    if (!QTest::qWaitFor([&] { return form->dropdowns()->courseList()->count() == 2; }))
        return nullptr;
    // Queued only now, after the opening fetch has had its answer. Queued earlier, it would be
    // taken by that fetch, since both ask the same endpoint. The second teacher has no identifier,
    // for the tests that send one like that.
    m_stub.script(kApis, kChoices,
        reply(uR"({"status": 200, "message": "ok", "teachers": [{"teacher_id": 7, "teacher_name": "Ms. Grace Hopper"},
            {"teacher_name": "Mr. No Id"}]})"_s),
        1);
    choose(form->dropdowns()->courseList(), 1);
    // Works because the key press has already set the loading flag when choose returns; the flag
    // falls when the teachers are in.
    if (!QTest::qWaitFor([] { return !formProvider().isTeacherLoading(); }))
        return nullptr;
    choose(form->dropdowns()->teacherList(), 0);
    return form;
}

void TstAnswerReview::formEnableRule_data()
{
    // Chosen course and teacher, the two texts and an upload under way: the button's state.
    QTest::addColumn<bool>("course");
    QTest::addColumn<bool>("teacher");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("all filled in") << true << true << u"T"_s << u"A"_s << true;
    QTest::newRow("no course") << false << false << u"T"_s << u"A"_s << false;
    QTest::newRow("no teacher") << true << false << u"T"_s << u"A"_s << false;
    QTest::newRow("no title") << true << true << QString() << u"A"_s << false;
    // Spaces and tabs count as no title, and line breaks as no answer, so the button must judge
    // the trimmed texts.
    QTest::newRow("a blank title") << true << true << u"  \t "_s << u"A"_s << false;
    QTest::newRow("a blank answer") << true << true << u"T"_s << u"\n \n"_s << false;
}

// Fills in just what the row names and reads the button's state right after the last text is set,
// so the button has to follow the choices and the texts without a delay.
void TstAnswerReview::formEnableRule()
{
    QFETCH(bool, course);
    QFETCH(bool, teacher);
    QFETCH(QString, title);
    QFETCH(QString, answer);
    QFETCH(bool, enabled);
    m_window.open(u"/answerReview"_s);
    m_window.nav->push(std::make_unique<platform::Route>([] { return new AnswerReviewPage(); }));
    auto* form = m_window.top<AnswerReviewPage>();
    QTRY_COMPARE(itemsOf(form->dropdowns()->courseList()), (QStringList { u"Biology"_s, u"Physics"_s }));
    QCOMPARE(m_window.nav->findChild<GlobalAppBar*>(u"globalAppBar"_s) != nullptr, true);
    if (course) {
        choose(form->dropdowns()->courseList(), 0);
        // The teachers are loaded anew for the chosen course, and a teacher picked before that has
        // ended could be lost to the arriving list.
        QTRY_VERIFY(!formProvider().isTeacherLoading());
    }
    if (teacher)
        choose(form->dropdowns()->teacherList(), 1);
    form->titleController()->setText(title);
    form->answerController()->setText(answer);
    QCOMPARE(form->submitButton()->button()->isDisabled(), !enabled);
    QCOMPARE(form->submitButton()->button()->text(), u"SUBMIT REVIEW"_s);
}

// Starts from a form that could be submitted, so that the disabled button seen later is due to the
// cleared teacher alone. The 300 ms delay opens a gap in which the state between the two courses
// can be checked.
void TstAnswerReview::courseChangeClearsTheTeacher()
{
    AnswerReviewPage* form = openFilledForm();
    QVERIFY(form);
    form->titleController()->setText(u"T"_s);
    form->answerController()->setText(u"A"_s);
    QVERIFY(!form->submitButton()->button()->isDisabled());
    QCOMPARE(form->dropdowns()->teacherList()->currentText(), u"Ms. Grace Hopper"_s);

    // The teacher is cleared at once; the earlier teachers stay shown, disabled, until the new
    // course's are in.
    m_stub.script(kApis, kChoices,
        delayed(
            reply(
                uR"({"status": 200, "message": "ok", "teachers": [{"teacher_id": 31, "teacher_name": "Dr. Bio"}]})"_s),
            300),
        1);
    choose(form->dropdowns()->courseList(), 0);
    QCOMPARE(form->dropdowns()->courseList()->currentText(), u"Biology"_s);
    QVERIFY(!formProvider().selectedTeacher());
    QCOMPARE(form->dropdowns()->teacherList()->currentIndex(), -1);
    QVERIFY(!form->dropdowns()->teacherList()->isEnabled());
    QCOMPARE(itemsOf(form->dropdowns()->teacherList()), (QStringList { u"Ms. Grace Hopper"_s, u"Mr. No Id"_s }));
    QVERIFY(form->submitButton()->button()->isDisabled());
    QTRY_VERIFY(form->dropdowns()->teacherList()->isEnabled());
    QCOMPARE(itemsOf(form->dropdowns()->teacherList()), QStringList { u"Dr. Bio"_s });
    QCOMPARE(m_stub.requestsTo(kApis, kChoices).last().value(u"course_id"_s), u"11"_s);
    // New teachers do not bring a choice with them, not even when there is just one; the button
    // waits until the student picks.
    QVERIFY(form->submitButton()->button()->isDisabled());
    choose(form->dropdowns()->teacherList(), 0);
    QVERIFY(!form->submitButton()->button()->isDisabled());
}

// The provider outlives the page, so the course and the teacher are still chosen when the form is
// opened again. The rows differ in whether the course's new list contains teacher 7.
void TstAnswerReview::reopenLoadsTheKeptCoursesTeachers_data()
{
    // Whether the kept course's teachers still offer the kept teacher.
    QTest::addColumn<QString>("teachers");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("still offered") << uR"([{"teacher_id": 7, "teacher_name": "Ms. Grace Hopper"}])"_s
                                   << u"Ms. Grace Hopper"_s;
    QTest::newRow("no longer offered") << uR"([{"teacher_id": 9, "teacher_name": "Dr. New"}])"_s << QString();
}

void TstAnswerReview::reopenLoadsTheKeptCoursesTeachers()
{
    QFETCH(QString, teachers);
    QFETCH(QString, chosen);
    AnswerReviewPage* form = openFilledForm();
    QVERIFY(form);
    QCOMPARE(form->dropdowns()->teacherList()->currentText(), u"Ms. Grace Hopper"_s);
    m_window.nav->pop();
    QTRY_VERIFY(!m_window.top<AnswerReviewPage>());

    // Opened again: the choices come without teachers, as they do before a course is named.
    m_stub.script(kApis, kChoices,
        reply(uR"({"status": 200, "message": "ok", "courses": [{"course_id": 11, "course_name": "Biology"},
            {"course_id": 12, "course_name": "Physics"}], "teachers": []})"_s),
        1);
    // The two answers are used in the order they were queued: the first for the general choices,
    // this one for the teachers of the kept course.
    m_stub.script(kApis, kChoices, reply(uR"({"status": 200, "message": "ok", "teachers": %1})"_s.arg(teachers)), 1);
    const qsizetype asked = m_stub.requestsTo(kApis, kChoices).size();
    m_window.nav->push(std::make_unique<platform::Route>([] { return new AnswerReviewPage(); }));
    form = m_window.top<AnswerReviewPage>();
    QVERIFY(form);
    // Reopening has to cause exactly two more requests, the second of them naming course 12.
    QTRY_COMPARE(m_stub.requestsTo(kApis, kChoices).size(), asked + 2);
    QTRY_VERIFY(!formProvider().isTeacherLoading() && !formProvider().isLoading());
    QCOMPARE(m_stub.requestsTo(kApis, kChoices).last().value(u"course_id"_s), u"12"_s);
    QCOMPARE(form->dropdowns()->courseList()->currentText(), u"Physics"_s);
    QVERIFY(form->dropdowns()->teacherList()->isEnabled());
    QCOMPARE(form->dropdowns()->teacherList()->count(), 1);
    // Checks the index first, so the row without a kept teacher compares an empty text whatever
    // the list displays when nothing is chosen.
    QCOMPARE(form->dropdowns()->teacherList()->currentIndex() >= 0 ? form->dropdowns()->teacherList()->currentText()
                                                                   : QString(),
        chosen);
    form->titleController()->setText(u"T"_s);
    form->answerController()->setText(u"A"_s);
    // The button agrees with what the list shows: a teacher who is no longer offered must not be
    // submitted unseen.
    QCOMPARE(!form->submitButton()->button()->isDisabled(), !chosen.isEmpty());
}

// Types into the real editors, so that blanks and line breaks reach the form as a student would
// enter them, and then follows the upload to the closing of the page.
void TstAnswerReview::formSendsTrimmedTexts()
{
    AnswerReviewPage* form = openFilledForm();
    QVERIFY(form);
    choose(form->dropdowns()->teacherList(), 1); // the teacher without an id
    QTest::keyClicks(form->titleField()->editor(), u"  Newton's law "_s);
    // Return starts a new line in the answer and does not submit. These line breaks and the blanks
    // around the text must be gone from what is sent, while the blanks within it stay.
    QTest::keyClick(form->answerField()->editor(), Qt::Key_Return);
    QTest::keyClicks(form->answerField()->editor(), u"  F = m a  "_s);
    QTest::keyClick(form->answerField()->editor(), Qt::Key_Return);
    // The delay keeps the upload open long enough to see the button's other text and its greyed
    // state.
    m_stub.script(kApis, kUpload, delayed(reply(uR"({"status": 200})"_s), 200), 1);
    QTest::mouseClick(form->submitButton()->button(), Qt::LeftButton);
    QTRY_VERIFY(formProvider().isUploading());
    QCOMPARE(form->submitButton()->button()->text(), u"SUBMITTING..."_s);
    QVERIFY(form->submitButton()->button()->isDisabled());
    QTRY_COMPARE(m_stub.requestsTo(kApis, kUpload).size(), 1);
    const RecordedRequest upload = m_stub.requestsTo(kApis, kUpload)[0];
    QCOMPARE(upload.value(u"titlee"_s), u"Newton's law"_s);
    QCOMPARE(upload.value(u"des"_s), u"F = m a"_s);
    QCOMPARE(upload.value(u"course_id"_s), u"12"_s);
    QCOMPARE(upload.value(u"for_teacher_id"_s), u"null"_s);
    QTRY_VERIFY(!m_window.top<AnswerReviewPage>());
    QCOMPARE(m_window.snackBar(), u"Uploaded Successfully!"_s);
    QCOMPARE(platform::SnackBar::current(m_window.nav)->options().background, AppColors::green.color());
}

void TstAnswerReview::uploadKeepsTheFocusOnSubmit()
{
    // Sent from the keyboard: the greyed button keeps the focus while the upload runs, so that a
    // second Enter does nothing (on the back arrow it would close the form, the text lost); after
    // a refusal the button has it, enabled again.
    AnswerReviewPage* form = openFilledForm();
    QVERIFY(form);
    // Both are given the window as parent and go away with it. They are installed here because the
    // test window comes only with its navigator and back keys.
    new platform::ReadingOrderFocus(m_window.window.get());
    new platform::ActivationKeys(m_window.window.get());
    form->titleController()->setText(u"Newton"_s);
    form->answerController()->setText(u"F = m a"_s);
    CustomMainButton* submit = form->submitButton()->button();
    // Keyboard focus is reported only for the active window, so without this wait focusWidget
    // could be null.
    QVERIFY(QTest::qWaitForWindowActive(m_window.window.get()));
    submit->setFocus(Qt::TabFocusReason);
    m_stub.script(kApis, kUpload, delayed(reply(uR"({"status": 500, "message": "Answer too long"})"_s), 300), 1);
    QTest::keyClick(submit, Qt::Key_Return);
    QTRY_VERIFY(formProvider().isUploading());
    QVERIFY(submit->isDisabled());
    // Qt takes the focus from a widget disabled through setEnabled, so the greyed state that
    // isDisabled reports must be kept apart from the widget's own enabled state.
    QCOMPARE(QApplication::focusWidget(), submit);
    QTest::keyClick(submit, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!formProvider().isUploading(), 10000);
    // Both Enter presses together led to one request.
    QCOMPARE(m_stub.requestsTo(kApis, kUpload).size(), 1);
    QVERIFY(m_window.top<AnswerReviewPage>());
    QCOMPARE(form->titleController()->text(), u"Newton"_s);
    QCOMPARE(QApplication::focusWidget(), submit);
    QVERIFY(!submit->isDisabled() && submit->isEnabled());
}

void TstAnswerReview::uploadOutcomes_data()
{
    // The upload's answer: the message shown and whether the form closed.
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<bool>("refusedPort");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("closed");
    const QString ok = u"Uploaded Successfully!"_s;
    const QString connection = u"Connection Error: "_s;
    // With HTTP 200, a body that is empty or not JSON counts as success; only a readable body with
    // another status turns it into a refusal.
    QTest::newRow("200 without a body") << StubAnswer::raw({}, 200, {}) << false << ok << true;
    QTest::newRow("200, status 200") << reply(uR"({"status": 200, "message": "done"})"_s) << false << ok << true;
    QTest::newRow("200, status \"200\"") << reply(uR"({"status": "200"})"_s) << false << ok << true;
    QTest::newRow("200 with a text body") << StubAnswer::raw("uploaded", 200, "text/html") << false << ok << true;
    QTest::newRow("200, status 500 with a message")
        << reply(uR"({"status": 500, "message": "Answer too long"})"_s) << false << u"Answer too long"_s << false;
    QTest::newRow("200, status 500 without one") << reply(uR"({"status": 500})"_s) << false << kRejected << false;
    // Any success code but 200 is not enough: 201 is refused although its body says 200.
    QTest::newRow("201") << reply(uR"({"status": 200})"_s, 201) << false << kRejected << false;
    QTest::newRow("500") << reply(uR"({"message": "boom"})"_s, 500) << false << kRejected << false;
    // The answer is a placeholder in this row, as the upload goes to a port where nothing listens.
    QTest::newRow("refused port") << StubAnswer() << true
                                  << connection + u"Please check your network settings and try again."_s << false;
    QTest::newRow("time-out") << delayed(reply(u"{}"_s), 5000) << false
                              << connection
            + u"Response Timeout. The server is taking too long to respond. Please try again later."_s
                              << false;
}

// Submits a filled form and checks the message, its colour and whether the form has closed. A
// failure has to leave the form open with its texts, ready for another try.
void TstAnswerReview::uploadOutcomes()
{
    QFETCH(StubAnswer, answer);
    QFETCH(bool, refusedPort);
    QFETCH(QString, message);
    QFETCH(bool, closed);
    const bool timeOut = QLatin1String(QTest::currentDataTag()) == "time-out"_L1;
    // Only the time-out row gets the short limit of 400 ms, well under its answer's 5000 ms. The
    // other rows get 10 seconds, so a slow machine does not turn them into time-outs.
    const ScopedEnv timeout("VELMORA_API_TIMEOUT_MS", timeOut ? "400" : "10000");
    freshProviders(); // the clients read the time-out when they are made
    AnswerReviewPage* form = openFilledForm();
    QVERIFY(form);
    form->titleController()->setText(u"Title"_s);
    form->answerController()->setText(u"Answer"_s);
    // Declared out here so that a changed address stays in force until the test ends, and not just
    // to the end of the branch.
    std::optional<ScopedEnv> base;
    if (refusedPort) {
        // The backend has gone away since the form opened: the form's client sends nowhere.
        const Course course = *formProvider().selectedCourse();
        // Course and teacher are copied out because freshProviders discards the provider that
        // holds them; they are set on the new one before the form opens.
        const Teacher teacher = *formProvider().selectedTeacher();
        // The window goes before the providers are replaced, so that no open page is left using
        // the old ones.
        m_window.close();
        base.emplace("VELMORA_BASE_URL", u"http://127.0.0.1:%1/velmora/pages/apis"_s.arg(closedLocalPort()).toUtf8());
        freshProviders();
        formProvider().setCourse(course);
        formProvider().setTeacher(teacher);
        // The form is the only route this time, so no list page fetches from the closed port and
        // adds an error bar of its own.
        m_window.openPage([] { return new AnswerReviewPage(); });
        form = m_window.top<AnswerReviewPage>();
        QTRY_VERIFY(!formProvider().isLoading());
        form->titleController()->setText(u"Title"_s);
        form->answerController()->setText(u"Answer"_s);
    } else {
        m_stub.script(kApis, kUpload, answer, 1);
    }
    // The form is deleted when its route goes, and this pointer then becomes null, so the check
    // below can ask about it without touching a deleted page.
    const QPointer<AnswerReviewPage> shown(form);
    QVERIFY(!form->submitButton()->button()->isDisabled());
    QTest::mouseClick(form->submitButton()->button(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!formProvider().isUploading(), 10000);
    QTRY_COMPARE(m_window.snackBar(), message);
    QCOMPARE(platform::SnackBar::current(m_window.nav)->options().background,
        closed ? AppColors::green.color() : AppColors::red.color());
    // Closed: its route is gone (a popup of the client may stand above it otherwise).
    QTRY_COMPARE(!shown || !m_window.nav->routeOf(shown), closed);
    if (!closed) {
        // What was typed is there for another try.
        QCOMPARE(form->titleController()->text(), u"Title"_s);
        QCOMPARE(form->answerController()->text(), u"Answer"_s);
        QVERIFY(!form->submitButton()->button()->isDisabled());
    }
}

// Uses both screens as one student, logs out and signs in as another with a different identifier
// and token. This covers the way through the windows, where logoutEmptiesBothAndDropsLateReplies
// covers the providers.
void TstAnswerReview::nextStudentStartsClean()
{
    AnswerReviewPage* form = openFilledForm();
    QVERIFY(form);
    QVERIFY(formProvider().selectedTeacher());
    // The list page lies under the form and has loaded by itself; waiting for it makes sure that
    // there is something of the first student to leave behind.
    QTRY_VERIFY(!listProvider().reviewList().isEmpty());
    m_window.close();

    AppProvider::clearAllProviders();
    signIn(u"20987"_s, u"tok-second"_s);
    // The delay leaves a moment in which the new page has no answer yet, when cards of the
    // previous student would be visible.
    m_stub.script(kApis, kList, delayed(reply(listReply({ u"Second student's"_s })), 200), 1);
    m_window.open(u"/answerReview"_s);
    auto* page = m_window.top<AnswerReviewListPage>();
    // Nothing of the first student, not even while the second one's list loads.
    QCOMPARE(page->cards().size(), 0);
    QTRY_COMPARE(page->cards().size(), 1);
    QCOMPARE(page->cards()[0]->titleText(), u"Second student's"_s);
    QCOMPARE(m_stub.requestsTo(kApis, kList).last().value(u"student_id"_s), u"20987"_s);

    m_window.nav->push(std::make_unique<platform::Route>([] { return new AnswerReviewPage(); }));
    form = m_window.top<AnswerReviewPage>();
    QTRY_COMPARE(form->dropdowns()->courseList()->count(), 2);
    QCOMPARE(form->dropdowns()->courseList()->currentIndex(), -1);
    QCOMPARE(form->dropdowns()->teacherList()->currentIndex(), -1);
    form->titleController()->setText(u"T"_s);
    form->answerController()->setText(u"A"_s);
    // Both texts are filled in, so the button can only be disabled because no course and no
    // teacher are chosen.
    QVERIFY(form->submitButton()->button()->isDisabled());
}

// Supplies the main function with a QApplication, which the widgets need. The moc file is included
// below it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstAnswerReview)
#include "tst_answer_review.moc"
