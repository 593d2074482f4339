/*
 * Drives the request form pages with simulated typing and clicks against a demo backend running in
 * the same process, then compares what the backend stored with what was entered. One backend is
 * started and signed in to before the first test and shared by all of them, so its list of
 * submissions grows from test to test, and checks work from the current count instead of a fixed
 * one. Each test builds its own providers, file dialog double and window frame. A form's option
 * lists must have arrived before it is filled, and its type must be chosen before asking whether
 * it needs an attachment.
 */
#include <QPushButton>
#include <QTemporaryDir>

#include <QLineEdit>
#include <QScrollArea>

#include "app/providers/form_requests/view_request_provider.h"
#include "demo_forms_support.h"
#include "presentation/screens/dashboard/pages/requests/request_forms_page.h"
#include "presentation/screens/dashboard/pages/requests/view_request_page.h"
#include "presentation/screens/dashboard/pages/requests/widgets/gradient_panel.h"
#include "presentation/screens/dashboard/pages/requests/widgets/request_form_card.h"
#include "presentation/screens/dashboard/pages/requests/widgets/submitted_requests_model.h"
#include "presentation/screens/dashboard/pages/requests/widgets/tab_bar_view_content.h"

using namespace Qt::StringLiterals;

// The six forms as `./run.sh` offers them: each opened, filled and sent as the demo student, and
// found among the demo backend's pending requests.
class TstDemoForms final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void eachFormIsSentAndKept_data();
    void eachFormIsSentAndKept();
    void sentFromTheGridAndFoundUnderMyRequests();

private:
    void attachIfRequired(RequestFormPage* page, platform::FileDialogTestDouble& dialogs, const QString& formId);

    // Shared by all tests and set in initTestCase; what one test sends is still there for the
    // next.
    std::unique_ptr<DemoBackend> m_backend;
    QTemporaryDir m_files;
};

void TstDemoForms::initTestCase()
{
    QVERIFY(m_files.isValid());
    // Null when the backend could not listen or the sign-in failed; the check below then fails and
    // Qt Test runs none of the test functions.
    m_backend = forms::startSignedInDemo();
    QVERIFY(m_backend);
}

void TstDemoForms::eachFormIsSentAndKept_data()
{
    QTest::addColumn<QString>("formId");
    QTest::addColumn<QString>("type"); // the type list's choice; empty: the first option
    QTest::addColumn<QJsonObject>("kept"); // what the demo backend keeps of it, besides the reason
    QTest::newRow("campus change") << u"1"_s << QString()
                                   << QJsonObject { { u"transfer_to_campus"_s, u"Lakeside Campus"_s },
                                          { u"transfer_to_section"_s, u"BSCS-3A"_s }, { u"section"_s, u"BSCS-3A"_s } };
    QTest::newRow("batch change") << u"2"_s << QString() << QJsonObject { { u"transfer_to_section"_s, u"BSCS-3B"_s } };
    // fillIn sets the leave from today + 2 to today + 4; both ends count, so the backend must hold
    // "3" days.
    QTest::newRow("leave with its certificate")
        << u"3"_s << u"Sick Leave"_s
        << QJsonObject { { u"leave_type"_s, u"Sick Leave"_s }, { u"number_of_days"_s, u"3"_s } };
    QTest::newRow("meeting") << u"6"_s << QString() << QJsonObject { { u"department"_s, u"Academic Affairs"_s } };
    QTest::newRow("new card with a new photograph")
        << u"7"_s << u"New photograph"_s << QJsonObject { { u"leave_type"_s, u"New photograph"_s } };
    QTest::newRow("inquiry") << u"8"_s << u"Fee related"_s
                             << QJsonObject { { u"department"_s, u"Academic Affairs"_s },
                                    { u"inquiry_type"_s, u"Fee related"_s } };
}

void TstDemoForms::eachFormIsSentAndKept()
{
    QFETCH(QString, formId);
    QFETCH(QString, type);
    QFETCH(QJsonObject, kept);

    // Comes before the frame and page are made, so that they work on providers holding nothing
    // from the previous row.
    forms::freshProviders();
    platform::FileDialogTestDouble dialogs;
    forms::Frame frame;
    frame.open(QSize(1280, 720));
    const QString name = m_backend->requestForm(formId).value(u"form_name"_s).toString();
    RequestFormPage* page = forms::openDemoForm(frame, *m_backend, formId);
    QVERIFY(page);
    // Filling picks option 1 of each list, as option 0 is the placeholder. This wait ends once one
    // list has more than its placeholder, so the next one waits for the loading as a whole.
    QTRY_VERIFY(!forms::onlyPlaceholdersIn(forms::stateOf(formId)));
    QTRY_VERIFY(!forms::formRequests().isLoading());

    const QString reason = u"Filed from the demo, with care"_s;
    forms::fillIn(page, formId, reason);
    RequestFormState& state = forms::stateOf(formId);
    // Replaces the first option that fillIn chose. A row may name a type only if its form's shape
    // has an attachment list, since that is dereferenced here.
    if (!type.isEmpty())
        QVERIFY(forms::choose(page, *state.shape().attachmentList, type));
    // Has to follow the choice of type, because the form's state is asked as it stands now.
    attachIfRequired(page, dialogs, formId);
    // Earlier rows have already added to the shared backend, so only the growth by one is checked.
    const qsizetype before = m_backend->submissions().size();
    QVERIFY(forms::pressSend(page));
    QTRY_COMPARE_WITH_TIMEOUT(frame.dialogTitle(), FormRequestProvider::successTitle, 10000);

    QCOMPARE(m_backend->submissions().size(), before + 1);
    const QJsonObject request = m_backend->submissions().last();
    QCOMPARE(request.value(u"form_id"_s).toString(), formId);
    QCOMPARE(request.value(u"form_name"_s).toString(), name);
    QCOMPARE(request.value(u"status"_s).toString(), u"Pending"_s);
    QCOMPARE(request.value(u"student_reason"_s).toString(), reason);
    QCOMPARE(request.value(u"current_branch"_s).toString(), u"Lakeside Campus"_s);
    // Both sides are read as strings, and toString() gives an empty string for a JSON number, so
    // the expected values have to be strings, as "3" is.
    for (auto it = kept.begin(); it != kept.end(); ++it)
        QCOMPARE(request.value(it.key()).toString(), it.value().toString());
    if (formId == u"7") // the new card's picture is the one sent, served back by the demo
        QVERIFY(request.value(u"current_picture"_s).toString().contains(u"/demo/uploads/"_s));

    QTest::mouseClick(frame.overlay()->findChild<QPushButton*>(u"alertDialogOk"_s), Qt::LeftButton);
    // OK closes both the dialog and the form page, leaving the frame's first page alone.
    QTRY_COMPARE(frame.nav->depth(), 1);
    frame.close();
}

// Does nothing unless the form in its present state requires a file; otherwise it writes a small
// picture and picks it through the page's attachment box. The picture is written anew under the
// same name each time.
void TstDemoForms::attachIfRequired(
    RequestFormPage* page, platform::FileDialogTestDouble& dialogs, const QString& formId)
{
    if (!forms::stateOf(formId).attachmentRequired())
        return;
    const QString path = m_files.filePath(u"evidence.png"_s);
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(path));
    forms::attach(page, dialogs, path);
}

// As a student of the demo does it: the Inquiry tab's grid, a search, the leave form sent, and the
// request under "View My Requests" above the ones sent before.
void TstDemoForms::sentFromTheGridAndFoundUnderMyRequests()
{
    forms::freshProviders();
    platform::FileDialogTestDouble dialogs;
    forms::Frame frame;
    frame.open(QSize(1280, 720));
    frame.nav->push(std::make_unique<platform::Route>([] {
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setWidget(new RequestFormsPage);
        return scroll;
    }));
    // The route's widget is the scroll area, so the grid is one level further in.
    auto* grid
        = qobject_cast<RequestFormsPage*>(qobject_cast<QScrollArea*>(frame.nav->currentRoute()->widget())->widget());
    QVERIFY(grid);
    QTRY_COMPARE(grid->cards().size(), 7);
    grid->searchField()->setFocus();
    QTest::keyClicks(grid->searchField(), u"leave"_s);
    // Compared without waiting: the cards must be filtered by the time the last key click returns.
    QCOMPARE(grid->cards().size(), 1);
    QTest::mouseClick(grid->cards().first(), Qt::LeftButton);
    QTRY_VERIFY(frame.page());
    RequestFormPage* page = frame.page();
    QTRY_VERIFY(!forms::onlyPlaceholdersIn(forms::stateOf(u"3"_s)));
    QTRY_VERIFY(!forms::formRequests().isLoading());
    const QString reason = u"Family wedding out of town"_s;
    forms::fillIn(page, u"3"_s, reason);
    QVERIFY(forms::choose(page, OptionListId::leaveType, u"Sick Leave"_s));
    attachIfRequired(page, dialogs, u"3"_s);
    QVERIFY(forms::pressSend(page));
    QTRY_COMPARE_WITH_TIMEOUT(frame.dialogTitle(), FormRequestProvider::successTitle, 10000);
    QTest::mouseClick(frame.overlay()->findChild<QPushButton*>(u"alertDialogOk"_s), Qt::LeftButton);
    // One deeper than in the other test, because the grid lies above the first page; it is on top
    // again, so its card can be clicked next.
    QTRY_COMPARE(frame.nav->depth(), 2);

    QTest::mouseClick(grid->viewRequestsCard(), Qt::LeftButton);
    QTRY_VERIFY(qobject_cast<ViewRequestPage*>(frame.nav->currentRoute()->widget()));
    auto* requests = qobject_cast<ViewRequestPage*>(frame.nav->currentRoute()->widget());
    // In a full run the backend holds six forms from the rows above and this leave request, so 7 +
    // 4 = 11 rows are expected; with this test run alone it is 1 + 4 = 5.
    const SubmittedRequestsModel* rows = requests->table()->model();
    // Every request sent in this run, newest first, then the four the demo student sent before.
    QTRY_COMPARE(rows->rowCount(), int(m_backend->submissions().size()) + 4);
    QCOMPARE(rows->request(0).formName(), std::optional<QString>(u"Leave Request"_s));
    QCOMPARE(rows->request(0).value(u"student_reason"_s), std::optional<QString>(reason));
    QCOMPARE(rows->request(0).status(), std::optional<QString>(u"Pending"_s));
    // The last row is the oldest of the four earlier requests, which shows that the new one went
    // on top of them.
    QCOMPARE(rows->request(rows->rowCount() - 1).status(), std::optional<QString>(u"Approved"_s));
    frame.close();
}

QTEST_MAIN(TstDemoForms)
#include "tst_demo_forms.moc"
