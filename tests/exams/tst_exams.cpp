/*
 * Drives the three providers and their pages with scripted answers from a backend stub, then
 * compares the lists they hold, the widgets shown and the requests recorded. Most reply tests load
 * a known record first and send the answer under test second, which tells a list that was kept
 * from one that was emptied. The fixture is started once; each test is signed in before it and its
 * page closed after it. Pages load through the event loop and are polled with QTRY checks, while a
 * provider call awaited with QCoro::waitFor can be checked at once.
 */
#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "app/providers/exam_report_provider.h"
#include "app/providers/fee_provider.h"
#include "app/providers/teacher_evaluation_form_provider.h"
#include "exams_support.h"
#include "log_capture.h"
#include "platform/modules/module_loader.h"
#include "platform/ui/snack_bar.h"
#include "platform/widgets/fitted_label.h"
#include "platform/widgets/refresh_indicator.h"
#include "presentation/screens/dashboard/pages/evaluation/evaluation_form_page.h"
#include "presentation/screens/dashboard/pages/evaluation/evaluation_tile.h"
#include "presentation/screens/dashboard/pages/examination/exam_report_page.h"
#include "presentation/screens/dashboard/pages/examination/exam_report_tile.h"
#include "presentation/screens/dashboard/pages/fees/fee_list.h"
#include "presentation/screens/dashboard/pages/fees/fee_page.h"
#include "presentation/screens/dashboard/pages/fees/fee_tab_bar.h"
#include "presentation/screens/dashboard/pages/fees/fee_tab_bar_view_content.h"
#include "presentation/screens/dashboard/pages/fees/fee_table.h"

using namespace Qt::StringLiterals;
using namespace exams;

// Lets a StubAnswer be stored in a QVariant, as a test data column requires.
Q_DECLARE_METATYPE(StubAnswer)

namespace {

const QSize kWindow(1280, 720);
const QString kApis = u"vle_apis.php"_s;
const QString kExams = u"std_examination_api"_s;
const QString kForms = u"std_evualation_api"_s;
const QString kFeesScript = u"vle_testing.php"_s;

// Searches the memory map of this process for the library's name, which finds it whichever way it
// was loaded. It also gives false when the map cannot be opened.
bool webEngineMapped()
{
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

// Gives the one text that identifies each record, chosen by type at compile time; a type other
// than Exam or Evaluation must have challanNo(). A missing text becomes "-", so the record still
// counts in a comparison.
template <typename Record> QStringList namesOf(const QList<Record>& records)
{
    QStringList names;
    for (const Record& r : records) {
        if constexpr (std::is_same_v<Record, Exam>)
            names << r.examName().value_or(u"-"_s);
        else if constexpr (std::is_same_v<Record, Evaluation>)
            names << r.formName().value_or(u"-"_s);
        else
            names << r.challanNo().value_or(u"-"_s);
    }
    return names;
}

}

// The examination reports, evaluation forms and fees against the backend stub: what each reply
// leaves in its provider and on its page, what goes out, and what a logout leaves behind. The web
// pages they open are tested under a display (tst_exams_web).
class TstExams final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void examReplies_data();
    void examReplies();
    void examValuesArriveWhole();
    void examPage();
    void examTileTexts_data();
    void examTileTexts();

    void evaluationReplies_data();
    void evaluationReplies();
    void evaluationPageTellsOfAFailedRefresh();

    void feeRequest();
    void feeReplies_data();
    void feeReplies();
    void feeTabsLoadApart();
    void feeTabsSwitch();
    void feeYears_data();
    void feeYears();
    void feeTableFitsANarrowWindow();
    void logoutLeavesNothingOfTheStudent();

    void fixtureReplies();
    void listsMapNoWebEngine();

private:
    ExamReportProvider& examsProvider() { return AppProvider::registry().of<ExamReportProvider>(); }
    TeacherEvaluationFormProvider& forms() { return AppProvider::registry().of<TeacherEvaluationFormProvider>(); }
    FeeProvider& fees() { return AppProvider::registry().of<FeeProvider>(); }
    BackendStub& stub() { return m_fixture.shell.stub; }

    // Shared by all tests; its stub records the requests of every provider, which is why some
    // tests clear them midway.
    notices::PageFixture m_fixture;
};

void TstExams::initTestCase()
{
    // Some tests measure text and table widths, so the fonts are loaded before a page is opened.
    AppFonts::load(AppAssets::root());
    // The module can load: the lists below must still not load it.
    platform::ModuleLoader::setModuleDirectory(qEnvironmentVariable("VELMORA_BUILD_DIR") + u"/data/modules"_s);
    m_fixture.start();
}

void TstExams::init()
{
    m_fixture.signIn();
}

void TstExams::cleanup()
{
    m_fixture.close();
}

// ---- Examination reports ----

void TstExams::examReplies_data()
{
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<QStringList>("names"); // after a first reply that gave "Old"
    const QStringList old { u"Old"_s };
    QTest::newRow("an object with two") << reply(u"exam"_s, { exam(u"Mid"_s), exam(u"Final"_s) })
                                        << QStringList { u"Mid"_s, u"Final"_s };
    // Both objects are valid, yet the result is A alone: B is neither appended nor put in its
    // place.
    QTest::newRow("a list of objects: the first counts") << StubAnswer::json(
        QJsonArray { QJsonObject { { u"status"_s, 200 }, { u"exam"_s, QJsonArray { exam(u"A"_s) } } },
            QJsonObject { { u"status"_s, 200 }, { u"exam"_s, QJsonArray { exam(u"B"_s) } } } })
                                                         << QStringList { u"A"_s };
    // An empty outer list holds no reply object, so the old exams stay; the next row has an object
    // with status 200 but no exams, and that empties the list.
    QTest::newRow("an empty list") << StubAnswer::json(QJsonArray {}) << old;
    QTest::newRow("200 without exam") << StubAnswer::json(QJsonObject { { u"status"_s, 200 } }) << QStringList();
    // The status must be the number 200. The same digits as a text are refused here, whereas the
    // evaluation forms treat them differently below.
    QTest::newRow("status \"200\"") << reply(u"exam"_s, { exam(u"New"_s) }, u"200"_s) << old;
    QTest::newRow("status 401 in the body") << reply(u"exam"_s, { exam(u"New"_s) }, 401) << old;
    // One unreadable record does not spoil the reply: 7 is dropped and "Final" kept.
    QTest::newRow("a number exam_name: that exam left out")
        << reply(u"exam"_s, { exam(7), exam(u"Final"_s) }) << QStringList { u"Final"_s };
    QTest::newRow("exam not a list") << StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"exam"_s, u"x"_s } })
                                     << old;
    QTest::newRow("a text") << StubAnswer::raw("\"busy\"") << old;
    QTest::newRow("HTTP 500") << StubAnswer::raw("oops", 500, "text/plain") << old;
    QTest::newRow("no answer") << StubAnswer::dropped() << old;
}

void TstExams::examReplies()
{
    QFETCH(StubAnswer, answer);
    QFETCH(QStringList, names);
    stub().script(kApis, kExams, reply(u"exam"_s, { exam(u"Old"_s) }), 1);
    QCoro::waitFor(examsProvider().getExamReportData());
    QCOMPARE(namesOf(examsProvider().examList()), QStringList { u"Old"_s });
    stub().script(kApis, kExams, answer, 1);
    // Made after the first load, so it counts the signals of the second one alone. Failed answers
    // must give the same two, or a page would stay in its loading state.
    QSignalSpy changed(&examsProvider(), &platform::ChangeNotifier::changed);
    QCoro::waitFor(examsProvider().getExamReportData());
    QCOMPARE(namesOf(examsProvider().examList()), names);
    QVERIFY(!examsProvider().isLoading());
    QCOMPARE(changed.size(), 2); // loading, loaded
}

void TstExams::examValuesArriveWhole()
{
    // Values that mean something in a query must still arrive as one value each, and never be
    // written to the log.
    QJsonObject record = shell::loginRecord();
    // The space and slash in the id and the &, + and # in the token each have a meaning in an
    // address if they are not escaped.
    record.insert(u"student_id"_s, u"10 452/x"_s);
    record.insert(u"token"_s, u"a&b+c#d"_s);
    shell::ShellFixture::signIn(record);
    LogCapture::install();
    // Cleared before the request, so that the lines searched below come from this load.
    LogCapture::clear();
    stub().script(kApis, kExams, reply(u"exam"_s, { exam(u"Mid"_s) }), 1);
    QCoro::waitFor(examsProvider().getExamReportData());
    const QList<RecordedRequest> sent = stub().requestsTo(kApis, kExams);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().value(u"auth_token"_s), u"a&b+c#d"_s);
    QCOMPARE(sent.first().value(u"student_id"_s), u"10 452/x"_s);
    // Left unescaped, the token would end at "a", "b+c" would become a fourth item and "d" a
    // fragment. Three items show that nothing was split.
    QCOMPARE(sent.first().query.queryItems().size(), 3);
    QCOMPARE(namesOf(examsProvider().examList()), QStringList { u"Mid"_s });
    // Both the plain and the percent-encoded forms are looked for, since a logged address would
    // hold the latter.
    QCOMPARE(LogCapture::linesContaining({ u"a&b+c#d"_s, u"a%26b"_s, u"10 452"_s, u"10%20452"_s }), QStringList());

    // An ordinary id and token go out as they are.
    shell::ShellFixture::signIn();
    // Without this, first() below would return the request made with the special characters.
    stub().clearRequests();
    QCoro::waitFor(examsProvider().getExamReportData());
    QVERIFY(stub()
                .requestsTo(kApis, kExams)
                .first()
                .target.endsWith(u"vle_apis.php?what_data=std_examination_api&student_id=10452&auth_token=tok-123"_s));
}

void TstExams::examPage()
{
    // The 200 ms delay keeps the page loading long enough for the shimmer to be seen by the
    // polling check.
    stub().script(kApis, kExams, delayed(reply(u"exam"_s, { exam(u"Mid"_s), exam(u"Final"_s) }), 200), 1);
    auto* page = m_fixture.open<ExamReportPage>(kWindow);
    QVERIFY(page);
    QTRY_COMPARE(page->shownBody(), page->shimmerList());
    // The placeholders have a fixed number, since the count of exams is not known while loading.
    QCOMPARE(page->shimmerList()->findChildren<ExamReportTileShimmer*>().size(), 8);
    QTRY_COMPARE(page->shownBody(), page->rowList());
    QCOMPARE(page->rowList()->findChildren<ExamReportTile*>().size(), 2);

    // Reopened: what is held, no new request; F5 asks again.
    QCOMPARE(stub().requestsTo(kApis, kExams).size(), 1);
    // An empty exam list in a valid reply, so the page must move from its rows to the label.
    stub().script(kApis, kExams, reply(u"exam"_s, {}), 1);
    QTest::keyClick(page, Qt::Key_F5);
    // The cast gives both sides the same pointer type, as shownBody() is not typed as a label.
    QTRY_COMPARE(page->shownBody(), static_cast<QWidget*>(page->emptyLabel()));
    QCOMPARE(page->emptyLabel()->text(), u"No exam data found"_s);
    // One request from opening the page and one from the key: F5 must not start a second load of
    // its own.
    QCOMPARE(stub().requestsTo(kApis, kExams).size(), 2);
    QVERIFY(!page->refreshIndicator()->isRefreshing());
}

void TstExams::examTileTexts_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("pageTitle");
    QTest::newRow("whole") << exam(u"Mid"_s) << u"Mid | 2025"_s << u"Released Date: 2025-12-01"_s << u"Mid"_s;
    // Missing values leave the fixed parts of the texts standing, such as the separator in " |
    // 2024", while the title of the opened page falls back to "View".
    QTest::newRow("no name, no date") << QJsonObject { { u"yearr"_s, u"2024"_s } } << u" | 2024"_s
                                      << u"Released Date: "_s << u"View"_s;
}

void TstExams::examTileTexts()
{
    QFETCH(QJsonObject, json);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QFETCH(QString, pageTitle);
    const std::optional<Exam> e = Exam::fromJson(json);
    // A record with missing keys is still an exam; what gets one refused is a value of the wrong
    // type, as in the reply rows above.
    QVERIFY(e);
    QCOMPARE(ExamReportTile::titleText(*e), title);
    QCOMPARE(ExamReportTile::subtitleText(*e), subtitle);
    QCOMPARE(ExamReportTile::pageTitle(*e), pageTitle);
}

// ---- Evaluation forms ----

void TstExams::evaluationReplies_data()
{
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<QStringList>("names"); // after a first reply that gave "Old"
    // The expected lastLoadFailed(), which tells a reply that held no forms from one that could
    // not be used.
    QTest::addColumn<bool>("failed");
    const QStringList old { u"Old"_s };
    QTest::newRow("an object with two") << reply(u"evaluation"_s, { form(u"Maths"_s), form(u"Physics"_s) })
                                        << QStringList { u"Maths"_s, u"Physics"_s } << false;
    QTest::newRow("a list: the first counts") << StubAnswer::json(
        QJsonArray { QJsonObject { { u"status"_s, 200 }, { u"evaluation"_s, QJsonArray { form(u"A"_s) } } } })
                                              << QStringList { u"A"_s } << false;
    QTest::newRow("200 without evaluation")
        << StubAnswer::json(QJsonObject { { u"status"_s, 200 } }) << QStringList() << false;
    // An object where the list belongs counts as no forms, without a failure. For exams a wrong
    // type under the key keeps the old list instead.
    QTest::newRow("evaluation an object")
        << StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"evaluation"_s, form(u"A"_s) } }) << QStringList()
        << false;
    // Here a status given as text empties the list and is not a failure, unlike the exam row of
    // the same name, which keeps the old list.
    QTest::newRow("status \"200\"") << reply(u"evaluation"_s, { form(u"A"_s) }, u"200"_s) << QStringList() << false;
    QTest::newRow("a form with a number name left out")
        << reply(u"evaluation"_s, { form(3), form(u"B"_s) }) << QStringList { u"B"_s } << false;
    // In this row and the two after it no usable object arrives, so the forms held are kept and
    // the failure is reported apart from them.
    QTest::newRow("a text: kept, failed") << StubAnswer::raw("\"busy\"") << old << true;
    QTest::newRow("HTTP 500: kept, failed") << StubAnswer::raw("oops", 500, "text/plain") << old << true;
    QTest::newRow("no answer: kept, failed") << StubAnswer::dropped() << old << true;
}

void TstExams::evaluationReplies()
{
    QFETCH(StubAnswer, answer);
    QFETCH(QStringList, names);
    QFETCH(bool, failed);
    stub().script(kApis, kForms, reply(u"evaluation"_s, { form(u"Old"_s) }), 1);
    QCoro::waitFor(forms().getTeacherEvaluationData());
    QCOMPARE(namesOf(forms().evaluationList()), QStringList { u"Old"_s });
    stub().script(kApis, kForms, answer, 1);
    QCoro::waitFor(forms().getTeacherEvaluationData());
    QCOMPARE(namesOf(forms().evaluationList()), names);
    QCOMPARE(forms().lastLoadFailed(), failed);
    QVERIFY(!forms().isLoading());
    // The stub has recorded two requests by now; the last one belongs to the answer under test.
    const RecordedRequest sent = stub().requestsTo(kApis, kForms).last();
    // Compares the whole list in order, so an extra, missing or moved parameter fails as well as a
    // wrong value.
    QCOMPARE(sent.query.queryItems(QUrl::FullyDecoded),
        (QList<QPair<QString, QString>> {
            { u"what_data"_s, kForms }, { u"student_id"_s, u"10452"_s }, { u"auth_token"_s, u"tok-123"_s } }));
}

void TstExams::evaluationPageTellsOfAFailedRefresh()
{
    // Never loaded: the failure takes the list's place.
    stub().script(kApis, kForms, StubAnswer::raw("oops", 500, "text/plain"), 1);
    auto* page = m_fixture.open<EvaluationFormPage>(kWindow);
    QVERIFY(page);
    // isLoading() can also be false before the load has begun, so the recorded request is needed
    // to know that it has ended.
    QTRY_VERIFY(!forms().isLoading() && stub().requestsTo(kApis, kForms).size() == 1);
    QTRY_COMPARE(page->shownBody(), static_cast<QWidget*>(page->emptyLabel()));
    // With no forms held, the text for a failed load is shown and not the "No evaluation form
    // found" of a valid empty answer.
    QCOMPARE(page->emptyLabel()->text(), EvaluationFormPage::notLoadedText);

    stub().script(kApis, kForms, reply(u"evaluation"_s, { form(u"Maths"_s) }), 1);
    // Waiting for the refresh itself, not polling, lets the checks after it compare directly.
    QCoro::waitFor(page->refreshList());
    QCOMPARE(page->shownBody(), page->rowList());
    // A refresh that succeeds must be silent; a bar here would also be mistaken for the one
    // expected after the failure below.
    QVERIFY(!platform::SnackBar::current(page));

    // Shown, then a refresh that fails: the forms stay and a bar says so.
    stub().script(kApis, kForms, StubAnswer::dropped(), 1);
    QCoro::waitFor(page->refreshList());
    QCOMPARE(page->shownBody(), page->rowList());
    // The form loaded before is still there as a tile, so the failed refresh has not rebuilt the
    // list empty.
    QCOMPARE(page->rowList()->findChildren<EvaluationTile*>().size(), 1);
    platform::SnackBar* bar = platform::SnackBar::current(page);
    QVERIFY(bar);
    QCOMPARE(bar->message(), EvaluationFormPage::notRefreshedText);

    // An answer without forms empties it.
    stub().script(kApis, kForms, StubAnswer::json(QJsonObject { { u"status"_s, 200 } }), 1);
    QCoro::waitFor(page->refreshList());
    QCOMPARE(page->shownBody(), static_cast<QWidget*>(page->emptyLabel()));
    QCOMPARE(page->emptyLabel()->text(), u"No evaluation form found"_s);
}

// ---- Fees ----

void TstExams::feeRequest()
{
    stub().script(kFeesScript, u"fees"_s, reply(u"fees"_s, { voucher(u"C-1"_s, u"5000"_s) }));
    QCoro::waitFor(fees().fetchFees(u"Unpaid"_s));
    // The last request is taken, as it is the one just awaited.
    const RecordedRequest sent = stub().requestsTo(kFeesScript, u"fees"_s).last();
    // The fees script takes no token.
    QCOMPARE(sent.query.queryItems(QUrl::FullyDecoded),
        (QList<QPair<QString, QString>> {
            { u"what_data"_s, u"fees"_s }, { u"student_id"_s, u"10452"_s }, { u"challan_status"_s, u"Unpaid"_s } }));
    QCOMPARE(namesOf(fees().unpaidFees()), QStringList { u"C-1"_s });
    // Fetching the unpaid vouchers must leave the paid list untouched; the status given to
    // fetchFees() chooses the list to fill.
    QCOMPARE(namesOf(fees().paidFees()), QStringList());

    // Signed out: nothing goes out.
    platform::PreferenceStore::instance().remove(PreferenceKeys::loginResponse);
    // Drops the earlier request, so that the count of zero speaks for the signed-out call alone.
    stub().clearRequests();
    QCoro::waitFor(fees().fetchFees(u"Paid"_s));
    QCOMPARE(stub().requestsTo(kFeesScript).size(), 0);
}

void TstExams::feeReplies_data()
{
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<QStringList>("challans"); // after a first reply that gave "Old"
    const QStringList old { u"Old"_s };
    QTest::newRow("two") << reply(u"fees"_s, { voucher(u"A"_s, u"1"_s), voucher(u"B"_s, u"2"_s) })
                         << QStringList { u"A"_s, u"B"_s };
    // A valid status with no list empties the tab, while the unusable replies in the rows below
    // leave it as it was.
    QTest::newRow("200 without fees") << StubAnswer::json(QJsonObject { { u"status"_s, 200 } }) << QStringList();
    QTest::newRow("status \"200\"") << reply(u"fees"_s, { voucher(u"A"_s, u"1"_s) }, u"200"_s) << old;
    // Amounts are texts in this reply: the number 5000 makes voucher A unreadable, and B with "2"
    // is kept.
    QTest::newRow("a number amount: that voucher left out")
        << reply(u"fees"_s, { voucher(u"A"_s, 5000), voucher(u"B"_s, u"2"_s) }) << QStringList { u"B"_s };
    QTest::newRow("fees not a list") << StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"fees"_s, 1 } }) << old;
    // The fees are a valid empty list, which would clear the tab by itself; the number given as
    // message makes the whole reply unusable, so "Old" stays.
    QTest::newRow("a message of the wrong kind")
        << StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"message"_s, 1 }, { u"fees"_s, QJsonArray {} } })
        << old;
    QTest::newRow("HTTP 500") << StubAnswer::raw("oops", 500, "text/plain") << old;
}

void TstExams::feeReplies()
{
    QFETCH(StubAnswer, answer);
    QFETCH(QStringList, challans);
    stub().script(kFeesScript, u"fees"_s, reply(u"fees"_s, { voucher(u"Old"_s, u"1"_s) }), 1);
    QCoro::waitFor(fees().fetchFees(u"Paid"_s));
    stub().script(kFeesScript, u"fees"_s, answer, 1);
    // Asks for the same status again, so that the second answer meets a list that already holds
    // "Old".
    QCoro::waitFor(fees().fetchFees(u"Paid"_s));
    QCOMPARE(namesOf(fees().paidFees()), challans);
    // Loading is tracked for each status and has to end after an unusable reply too, or the tab
    // would keep its spinner.
    QVERIFY(!fees().isLoading(u"Paid"_s));
}

void TstExams::feeTabsLoadApart()
{
    // The unpaid vouchers come late: the paid tab shows its own as soon as they are there.
    stub().setHandler(kFeesScript, u"fees"_s, [](const RecordedRequest& r) {
        // The answer is built from the requested status, giving "Paid-1" or "Unpaid-1", so a reply
        // that landed in the wrong tab would show.
        const QString status = r.value(u"challan_status"_s);
        StubAnswer a = reply(u"fees"_s, { voucher(status + u"-1"_s, u"100"_s) });
        // The 400 ms leave room to look at the paid tab while the other is still waiting.
        return status == u"Unpaid"_s ? delayed(a, 400) : a;
    });
    auto* page = m_fixture.open<FeePage>(kWindow);
    QVERIFY(page);
    FeeList* paid = page->content()->paidList();
    FeeList* unpaid = page->content()->unpaidList();
    QTRY_COMPARE(paid->shownBody(), static_cast<QWidget*>(paid->scrollArea()));
    // Checked directly, without polling: it must hold at the very moment the paid rows appear.
    QCOMPARE(unpaid->shownBody(), unpaid->spinner());
    // The date in the row is the due date, 2025-09-15, not the issue date 2025-09-01, and the
    // amount "100" gets its currency in front.
    QCOMPARE(paid->table()->rowTexts(0), (QStringList { u"Paid-1"_s, u"2025-09-15"_s, u"1st"_s, u"Rs. 100"_s }));
    QTRY_COMPARE(unpaid->shownBody(), static_cast<QWidget*>(unpaid->scrollArea()));
    QCOMPARE(unpaid->table()->rowTexts(0).first(), u"Unpaid-1"_s);
    // One request for each status; showing a tab must not ask again.
    QCOMPARE(stub().requestsTo(kFeesScript, u"fees"_s).size(), 2);
    stub().removeHandler(kFeesScript, u"fees"_s);
}

void TstExams::feeTabsSwitch()
{
    // One empty answer serves both tabs, so each shows its own label.
    stub().script(kFeesScript, u"fees"_s, reply(u"fees"_s, {}));
    auto* page = m_fixture.open<FeePage>(kWindow);
    QVERIFY(page);
    FeeTabBarViewContent* content = page->content();
    QTRY_COMPARE(content->paidList()->shownBody(), static_cast<QWidget*>(content->paidList()->emptyLabel()));
    QCOMPARE(content->paidList()->emptyLabel()->text(), u"No Paid fees found."_s);
    QCOMPARE(page->tabBar()->labels(), (QStringList { u"Paid"_s, u"Unpaid"_s }));

    // A click on the tab.
    QTest::mouseClick(page->tabBar(), Qt::LeftButton, {}, page->tabBar()->tabRect(1).center());
    QCOMPARE(content->currentIndex(), 1);
    // The label names its status, which proves that the index and the list shown belong together.
    QCOMPARE(content->unpaidList()->emptyLabel()->text(), u"No Unpaid fees found."_s);

    // A drag to the right brings the first tab back; a short or mostly upright one does nothing.
    QWidget* surface = content->unpaidList()->emptyLabel();
    // Both drags start at the centre and go to the right, so the distance alone decides: 30 pixels
    // leave the tab as it is, 120 turn it.
    const QPoint c = surface->rect().center();
    QTest::mousePress(surface, Qt::LeftButton, {}, c);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, c + QPoint(30, 0));
    QCOMPARE(content->currentIndex(), 1);
    QTest::mousePress(surface, Qt::LeftButton, {}, c);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, c + QPoint(120, 0));
    QCOMPARE(content->currentIndex(), 0);
    // The tab bar has to follow a page turned by a drag, just as the page follows a click on the
    // bar.
    QCOMPARE(page->tabBar()->currentIndex(), 0);

    // A sideways scroll of the touchpad turns one page, however far it goes. (A wheel event sent
    // by hand reaches only its receiver; the system's climb from the widget under the pointer.)
    QWidget* viewport = content->paidList();
    const QPointF at = viewport->rect().center();
    // Six steps of 40 add up to 240 pixels. The first is marked as the beginning and the others as
    // updates, so they form one gesture.
    for (int i = 0; i < 6; ++i) {
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(-40, 0), QPoint(-40, 0), Qt::NoButton, Qt::NoModifier,
            i == 0 ? Qt::ScrollBegin : Qt::ScrollUpdate, false);
        // Places the events 10 ms apart, from 1000 to 1050, as one unbroken scroll would come.
        wheel.setTimestamp(1000 + i * 10);
        QCoreApplication::sendEvent(viewport, &wheel);
    }
    QCOMPARE(content->currentIndex(), 1);

    // The arrow keys on the tabs.
    page->tabBar()->setFocus();
    // Going left from the second tab must reach the first, and the content must follow the bar.
    QTest::keyClick(page->tabBar(), Qt::Key_Left);
    QCOMPARE(content->currentIndex(), 0);
}

void TstExams::feeYears_data()
{
    QTest::addColumn<QJsonArray>("vouchers");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QList<QStringList>>("challans"); // per table
    // Whether the line about vouchers that could not be shown is expected.
    QTest::addColumn<bool>("leftOut");

    using Rows = QList<QStringList>;
    QTest::newRow("one year") << QJsonArray { voucher(u"A"_s, u"1"_s, u"2024-2025"_s),
        voucher(u"B"_s, u"2"_s, u"2024-2025"_s) }
                              << QStringList { u"Academic Year: 2024-2025"_s } << Rows { { u"A"_s, u"B"_s } } << false;
    // C joins the table of A although B stands between them in the reply: vouchers are grouped by
    // year, not split wherever the year changes.
    QTest::newRow("two years, a table each")
        << QJsonArray { voucher(u"A"_s, u"1"_s, u"2025-2026"_s), voucher(u"B"_s, u"2"_s, u"2024-2025"_s),
               voucher(u"C"_s, u"3"_s, u"2025-2026"_s) }
        << QStringList { u"Academic Year: 2025-2026"_s, u"Academic Year: 2024-2025"_s }
        << Rows { { u"A"_s, u"C"_s }, { u"B"_s } } << false;
    // voucher() has no way to leave the year out, so it is replaced by null afterwards.
    QJsonObject noYear = voucher(u"N"_s, u"1"_s);
    noYear.insert(u"voucher_year"_s, QJsonValue::Null);
    // The null year and the year padded with spaces must end up under one heading and in one
    // table, in the order of the reply.
    QTest::newRow("without a year: the current one")
        << QJsonArray { noYear, voucher(u"D"_s, u"1"_s, u" 2025-2026 "_s) }
        << QStringList { u"Academic Year: 2025-2026"_s } << Rows { { u"N"_s, u"D"_s } } << false;
    // X has a number as its amount and is dropped from its year, while the readable vouchers
    // around it keep their tables.
    QTest::newRow("an unreadable voucher: left out, and said so")
        << QJsonArray { voucher(u"A"_s, u"1"_s, u"2025-2026"_s), voucher(u"X"_s, 5000, u"2025-2026"_s),
               voucher(u"B"_s, u"2"_s, u"2024-2025"_s) }
        << QStringList { u"Academic Year: 2025-2026"_s, u"Academic Year: 2024-2025"_s }
        << Rows { { u"A"_s }, { u"B"_s } } << true;
    // No table and no heading remain, but the reply did hold a voucher, so the line stands alone.
    QTest::newRow("none readable: said so, not \"none found\"")
        << QJsonArray { voucher(u"X"_s, 5000) } << QStringList() << Rows() << true;
}

void TstExams::feeYears()
{
    QFETCH(QJsonArray, vouchers);
    QFETCH(QStringList, headings);
    QFETCH(QList<QStringList>, challans);
    QFETCH(bool, leftOut);
    stub().script(kFeesScript, u"fees"_s, reply(u"fees"_s, vouchers));
    auto* page = m_fixture.open<FeePage>(kWindow);
    QVERIFY(page);
    FeeList* paid = page->content()->paidList();
    // Both tabs get the same answer; waiting for both leaves no load under way that could change
    // the page during the checks.
    QTRY_VERIFY(!fees().isLoading(u"Paid"_s) && !fees().isLoading(u"Unpaid"_s));
    // Holds for the row without any readable voucher too: the scroll area carries the line, and
    // the empty label would wrongly say that there are no fees.
    QCOMPARE(paid->shownBody(), static_cast<QWidget*>(paid->scrollArea()));
    QStringList shownHeadings;
    for (QLabel* heading : paid->headingLabels())
        shownHeadings << heading->text();
    QCOMPARE(shownHeadings, headings);
    QList<QStringList> rows;
    for (FeeTable* table : paid->tables()) {
        QStringList names;
        // The first text of a row is the challan, which is enough to tell the vouchers apart.
        for (int r = 0; r < table->fees().size(); ++r)
            names << table->rowTexts(r).first();
        rows << names;
        // These vouchers have a null voucher_url, and each row has a view button all the same.
        QCOMPARE(table->viewButtons().size(), names.size());
    }
    QCOMPARE(rows, challans);
    QCOMPARE(paid->leftOutLabel()->isVisible(), leftOut);
    QCOMPARE(paid->leftOutLabel()->text(), u"Some vouchers could not be shown."_s);
    // The whole line shows, not the part of it that fits a narrower box.
    QVERIFY(paid->leftOutLabel()->width()
        >= paid->leftOutLabel()->fontMetrics().horizontalAdvance(paid->leftOutLabel()->text()));
    // With no readable voucher there is no last table, and last() must not be called on an empty
    // list.
    if (leftOut && !challans.isEmpty()) // the line sits under the last table
        QVERIFY(paid->leftOutLabel()->mapTo(paid, QPoint()).y()
            >= paid->tables().last()->mapTo(paid, QPoint(0, paid->tables().last()->height())).y());

    // A later answer with every voucher readable takes the line away.
    stub().clearScripts();
    stub().script(kFeesScript, u"fees"_s, reply(u"fees"_s, { voucher(u"Z"_s, u"9"_s) }));
    QCoro::waitFor(fees().fetchFees(u"Paid"_s));
    // The tables of the earlier answer are replaced, not added to: one voucher gives one table,
    // whatever the row had before.
    QCOMPARE(paid->tables().size(), 1);
    QVERIFY(!paid->leftOutLabel()->isVisible());
}

void TstExams::feeTableFitsANarrowWindow()
{
    // Long challans and a seven-digit amount make the columns wide enough to strain the narrow
    // window.
    QJsonArray many;
    for (int i = 0; i < 3; ++i)
        many.append(
            voucher(u"KVR-2025-00001234-%1"_s.arg(i), u"1,250,000"_s, u"2025-2026"_s, u"https://x.example/v"_s));
    stub().script(kFeesScript, u"fees"_s, reply(u"fees"_s, many));
    for (const QSize size : { QSize(1280, 720), QSize(800, 620), QSize(360, 620) }) {
        auto* page = m_fixture.open<FeePage>(size);
        QVERIFY(page);
        FeeList* paid = page->content()->paidList();
        QTRY_COMPARE(paid->shownBody(), static_cast<QWidget*>(paid->scrollArea()));
        // Lets layout events still in the queue run, so the positions measured below are final.
        QTest::qWait(0);
        // Fetched anew in each round, since the table goes with its page when that is closed.
        FeeTable* table = paid->table();
        // Every column in view, inside the card; the buttons where their rows are.
        QVERIFY2(table->mapTo(paid, QPoint(table->width(), 0)).x() <= paid->width(),
            qPrintable(QString::number(size.width())));
        QVERIFY(table->width() > 0);
        QCOMPARE(table->viewButtons().size(), 3);
        for (QToolButton* b : table->viewButtons())
            QVERIFY(table->rect().contains(b->geometry()));
        // Shrunk only where it must be.
        QCOMPARE(table->scale() < 1.0, size.width() < 800);
        // Each size gets a new page and a new sign-in, as between two tests, and the vouchers are
        // scripted again after it. The last round thus leaves a signed-in fixture for cleanup().
        m_fixture.close();
        m_fixture.signIn();
        stub().script(kFeesScript, u"fees"_s, reply(u"fees"_s, many));
    }
}

void TstExams::logoutLeavesNothingOfTheStudent()
{
    // Fills all three providers first, so that the empty lists after the logout mean something was
    // removed.
    stub().script(kApis, kExams, reply(u"exam"_s, { exam(u"Mine"_s) }), 1);
    stub().script(kApis, kForms, reply(u"evaluation"_s, { form(u"Mine"_s) }), 1);
    stub().script(kFeesScript, u"fees"_s, reply(u"fees"_s, { voucher(u"Mine"_s, u"1"_s) }), 1);
    QCoro::waitFor(examsProvider().getExamReportData());
    QCoro::waitFor(forms().getTeacherEvaluationData());
    QCoro::waitFor(fees().fetchFees(u"Paid"_s));
    // Late answers of the first student, still under way at the logout.
    stub().script(kApis, kExams, delayed(reply(u"exam"_s, { exam(u"Late"_s) }), 300), 1);
    stub().script(kApis, kForms, delayed(reply(u"evaluation"_s, { form(u"Late"_s) }), 300), 1);
    stub().script(kFeesScript, u"fees"_s, delayed(reply(u"fees"_s, { voucher(u"Late"_s, u"1"_s) }), 300), 1);
    // Started but not awaited: the tasks are kept so that they can be finished after the next
    // student has signed in.
    auto late1 = examsProvider().getExamReportData();
    auto late2 = forms().getTeacherEvaluationData();
    auto late3 = fees().fetchFees(u"Unpaid"_s);
    // The paid request above is the first and the late unpaid one the second. The logout has to
    // wait until that is really on its way, or there would be no late answer to ignore.
    QTRY_COMPARE(stub().requestsTo(kFeesScript).size(), 2);
    // Made after the first three replies were read, so it counts the late ones only.
    QSignalSpy answered(&ApiService::networkManager(), &QNetworkAccessManager::finished);

    AppProvider::clearAllProviders();
    QCOMPARE(examsProvider().examList().size(), 0);
    QCOMPARE(forms().evaluationList().size(), 0);
    QCOMPARE(fees().paidFees().size() + fees().unpaidFees().size(), 0);
    // The unpaid request is still open here, yet its loading flag must go with the student, or the
    // next one would find a spinner.
    QVERIFY(!fees().isLoading(u"Unpaid"_s));

    // A different student signs in before the late answers arrive, so an answer that checked
    // merely for some signed-in student would be stored and found below.
    QJsonObject other = shell::loginRecord();
    other.insert(u"student_id"_s, u"20991"_s);
    other.insert(u"token"_s, u"tok-other"_s);
    shell::ShellFixture::signIn(other);
    // The abandoned loads must still come to an end; a task that hung after the logout would stop
    // the test here.
    QCoro::waitFor(std::move(late1));
    QCoro::waitFor(std::move(late2));
    QCoro::waitFor(std::move(late3));
    // The late answers have come and been read.
    QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 3, 10000);
    // Runs whatever the finished replies have queued, so that a late write would show in the
    // checks that follow.
    QCoreApplication::processEvents();
    QCOMPARE(examsProvider().examList().size(), 0);
    QCOMPARE(forms().evaluationList().size(), 0);
    QCOMPARE(fees().unpaidFees().size(), 0);

    // The next student's pages load their own on the first visit.
    stub().script(kApis, kExams, reply(u"exam"_s, { exam(u"Theirs"_s) }), 1);
    auto* page = m_fixture.open<ExamReportPage>(kWindow);
    // The page has to load by itself: the logout must also have forgotten that the exams were once
    // fetched.
    QTRY_COMPARE(page->shownBody(), page->rowList());
    QCOMPARE(namesOf(examsProvider().examList()), QStringList { u"Theirs"_s });
    // Shows that the new request carries the second student's id, not one remembered from the
    // first.
    QCOMPARE(stub().requestsTo(kApis, kExams).last().value(u"student_id"_s), u"20991"_s);
}

void TstExams::fixtureReplies()
{
    // From here the stub answers from the files of this directory, with no scripted replies.
    stub().setFixtureDirectory(qEnvironmentVariable("VELMORA_FIXTURES"));
    QCoro::waitFor(examsProvider().getExamReportData());
    QCoro::waitFor(forms().getTeacherEvaluationData());
    QCoro::waitFor(fees().fetchFees(u"Paid"_s));
    // Reset before the comparisons, because a failing QCOMPARE leaves the function at once and the
    // directory would stay set for the next test.
    stub().setFixtureDirectory(QString());
    QCOMPARE(namesOf(examsProvider().examList()), (QStringList { u"Mid-term examination"_s, u"Quiz 1"_s }));
    QCOMPARE(namesOf(forms().evaluationList()), (QStringList { u"Data Structures - Dr. Halvorsen"_s }));
    QCOMPARE(namesOf(fees().paidFees()), (QStringList { u"KVR-0925-0001"_s, u"KVR-0925-0002"_s }));
}

void TstExams::listsMapNoWebEngine()
{
    // The records carry web addresses, so the pages have something to open; listing them must
    // still not load the web engine.
    stub().script(kApis, kExams, reply(u"exam"_s, { exam(u"Mid"_s, u"2025"_s, u"https://x.example/r"_s) }));
    auto* exams = m_fixture.open<ExamReportPage>(kWindow);
    QTRY_COMPARE(exams->shownBody(), exams->rowList());
    // Each page is closed and the student signed in again before the next page, as between
    // separate tests.
    m_fixture.close();
    m_fixture.signIn();
    stub().script(kApis, kForms, reply(u"evaluation"_s, { form(u"Maths"_s, u"https://x.example/f"_s) }));
    auto* evaluations = m_fixture.open<EvaluationFormPage>(kWindow);
    QTRY_COMPARE(evaluations->shownBody(), evaluations->rowList());
    m_fixture.close();
    m_fixture.signIn();
    stub().script(kFeesScript, u"fees"_s, reply(u"fees"_s, { voucher(u"C-1"_s, u"1"_s) }));
    auto* page = m_fixture.open<FeePage>(kWindow);
    // The row's button exists once the voucher is shown, so the fee page too has finished
    // building.
    QTRY_VERIFY(page->content()->paidList()->table()->viewButtons().size() == 1);
    QVERIFY(!platform::ModuleLoader::isWebViewLoaded());
    // The loader's flag covers modules loaded through it; the memory map also reveals the library
    // if it came in another way. As this test is declared last, the check extends to the pages
    // opened by the tests before it.
    QVERIFY(!webEngineMapped());
}

QTEST_MAIN(TstExams)
#include "tst_exams.moc"
