/*
 * Runs the student request forms against a stub server on the local machine, from loading a form's
 * fields to sending it, leaving it and signing out. A typical test scripts the stub's answer,
 * opens a page in the frame, works it through the forms helpers and then compares what the stub
 * recorded with what the page and the form's provider show. Providers and preferences are shared
 * by the whole process, so they are made afresh around each data row, while the stub and the
 * temporary folder last for the whole run. Most checks wait on the provider's loading flag or on
 * the count of recorded requests, since answers arrive through the event loop.
 */
#include <QApplication>
#include <QBuffer>
#include <QJsonArray>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>

#include "app/providers/form_requests/file_picker_provider.h"
#include "app/providers/form_requests/leave_request_provider.h"
#include "app/providers/form_requests/new_card_request_provider.h"
#include "app/providers/form_requests/request_form_state.h"
#include "back_input.h"
#include "presentation/widgets/api_error_popup.h"
#include "core/models/forms/show_data.h"
#include "log_capture.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/snack_bar.h"
#include "platform/widgets/network_image.h"
#include "presentation/widgets/global_app_bar.h"
#include "request_forms_support.h"
#include "scoped_env.h"

using namespace Qt::StringLiterals;
using forms::formRequests;
using forms::stateOf;

namespace {

// The pages scale by the window's height, so the square picture size that cardPicture expects
// follows from this 720.
constexpr QSize kWindow(1280, 720);
const QString kApi = u"vle_apis.php"_s;
const QString kFields = u"get_form_field"_s;
const QString kPost = u"post_form_data"_s;
// Compared with both the hint under the reason field and the snack bar, so the two must carry the
// same text.
const QString kLinkMessage = u"Reason cannot contain web links or URLs."_s;

// Each option list of a form's provider as "placeholder|name|name".
QStringList listsOf(const RequestFormState& state)
{
    // Names keep the order of options(), where the placeholder comes first. A list that got
    // nothing from a reply therefore reads "Select department", without a bar, and one with two
    // options reads "Select department|Accounts|Counselling".
    QStringList lists;
    for (const FormOptionList& list : state.optionLists()) {
        QStringList names;
        for (const FormOption& option : list.options())
            names << option.name;
        lists << names.join(u'|');
    }
    return lists;
}

bool onlyPlaceholders(const RequestFormState& state)
{
    return forms::onlyPlaceholdersIn(state);
}

// The forms that have a provider of their own. 4 and 9 are left out on purpose: tests ask for them
// and then go through this list to see that no provider changed.
const QStringList kFormIds { u"1"_s, u"2"_s, u"3"_s, u"6"_s, u"7"_s, u"8"_s };

// A recorded multipart body as "name=value", a file as "name=<file name:bytes>".
QStringList fieldsOf(const RecordedRequest& request)
{
    // Parts keep the order in which they were posted, so comparing the result with an expected
    // list checks the order as well as the values. For a file it gives the size, not the content:
    // 300 bytes picked as note.pdf under files_images become "files_images=<note.pdf:300>".
    QStringList fields;
    for (const RecordedPart& part : request.parts)
        fields << (part.isFile() ? u"%1=<%2:%3>"_s.arg(part.name, part.fileName).arg(part.data.size())
                                 : part.name + u'=' + QString::fromUtf8(part.data));
    return fields;
}

}

// Qt Test calls the private slots in the order they are declared, feeds a slot from the one with
// the same name plus _data, and runs init and cleanup around each row. State that must not pass
// from one row to the next therefore belongs in those two, not in initTestCase.
class TstRequestForms final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void showDataReadsTextsOnly_data();
    void showDataReadsTextsOnly();

    void fieldsReachTheFormsProvider_data();
    void fieldsReachTheFormsProvider();
    void overlappingLoadsKeepTheIndicatorUntilTheLastEnds();
    void aLoadAgainPutsTheTypeChoicesBack_data();
    void aLoadAgainPutsTheTypeChoicesBack();

    void sendOutcomes_data();
    void sendOutcomes();
    void sentFields_data();
    void sentFields();

    void noFormChosen();
    void signedOutOpensTheLogin();
    void cardPicture_data();
    void cardPicture();
    void emptySendShowsTheFormsHints_data();
    void emptySendShowsTheFormsHints();
    void reasonWithALinkIsRefused_data();
    void reasonWithALinkIsRefused();
    void attachmentRule_data();
    void attachmentRule();
    void sendingTakesNoSecondPress_data();
    void sendingTakesNoSecondPress();
    void leaving_data();
    void leaving();

    void logoutWhileWaiting_data();
    void logoutWhileWaiting();
    void providersGoWhileWaiting_data();
    void providersGoWhileWaiting();

private:
    // Opens the page of `formId` and waits until its fields are in.
    RequestFormPage* openLoaded(const QString& formId);
    // Fills every control of the form so that it can be sent (no file).
    void fillIn(RequestFormPage* page, const QString& formId, const QString& reason = u"Please consider it"_s);
    // Picks a file of `bytes` bytes called `name` through the page's attachment box.
    void attach(RequestFormPage* page, const QString& name, int bytes);
    void answerFieldsFromFixtures();
    // Counts the form posts recorded since the last clearRequests. init calls that, so the number
    // stands for the current row alone.
    int posts() const { return int(m_stub.requestsTo(kApi, kPost).size()); }

    // Declared first and so destroyed last: members go in reverse order, and the frame and its
    // pages may still have requests out to the stub.
    BackendStub m_stub;
    forms::Frame m_frame;
    // Shared by all rows, so a name can be used again; attach opens the file for writing, which
    // empties an earlier one of the same name.
    QTemporaryDir m_files;
    // Stands in for the system's file dialog for the length of one row: init makes it, cleanup
    // drops it.
    std::unique_ptr<platform::FileDialogTestDouble> m_dialogs;
};

void TstRequestForms::initTestCase()
{
    // logoutWhileWaiting learns from captured log lines that a late answer has come in, so the
    // capture has to be in place and the category's debug output switched on before the tests run.
    LogCapture::install();
    QLoggingCategory::setFilterRules(u"velmora.forms.request.debug=true"_s);
    platform::Navigator::setAnimationsEnabled(false);
    AppFonts::load(AppAssets::root());
    // The stub must be listening before its address is read two steps further down, because the
    // address contains the port it was given.
    QVERIFY(m_stub.listenLocal() != 0);
    m_stub.setFixtureDirectory(qEnvironmentVariable("VELMORA_FIXTURES"));
    qputenv("VELMORA_BASE_URL", m_stub.apiBase().toUtf8());
    QVERIFY(m_files.isValid());
}

void TstRequestForms::answerFieldsFromFixtures()
{
    // The answer is picked by the form_id in the request itself, so this one handler serves
    // whichever form a test opens. A test that needs another reply scripts it on top, often for a
    // single request, after which the fixtures answer again.
    m_stub.setHandler(kApi, kFields, [this](const RecordedRequest& r) {
        return StubAnswer::json(forms::fieldsReply(m_stub, r.value(u"form_id"_s)));
    });
}

void TstRequestForms::init()
{
    // Set again for each row and before the providers are made: a row of sendOutcomes points this
    // variable at a port where nothing listens, and clients made after that would take the wrong
    // address.
    qputenv("VELMORA_BASE_URL", m_stub.apiBase().toUtf8());
    m_stub.clearScripts();
    m_stub.clearRequests();
    answerFieldsFromFixtures();
    LogCapture::clear();
    // The order counts from here: the student is signed in first, then the providers are made, and
    // the frame is opened last, so that its pages find both in place.
    forms::signIn();
    forms::freshProviders();
    m_dialogs = std::make_unique<platform::FileDialogTestDouble>();
    m_frame.open(kWindow);
}

void TstRequestForms::cleanup()
{
    // Nothing may be under way when the providers go: the next test makes new ones.
    QTRY_VERIFY_WITH_TIMEOUT(!formRequests().isLoading(), 10000);
    // The window goes before the providers, since its pages work on the form states that those
    // providers hold.
    m_frame.close();
    m_dialogs.reset();
    forms::freshProviders();
}

RequestFormPage* TstRequestForms::openLoaded(const QString& formId)
{
    // Counted before the page opens, because a test may visit a form twice. In leaving the first
    // visit takes the count from 0 to 1 and the second has to wait for 2; without the comparison
    // the old request would pass for the new one.
    const int before = int(m_stub.requestsTo(kApi, kFields).size());
    RequestFormPage* page = m_frame.openForm(formId);
    if (!page)
        return nullptr;
    // Both halves are needed. The loading flag is still down until the page has started its
    // request, and a recorded request says nothing yet about its answer having been handled.
    const auto loaded = [&] { return m_stub.requestsTo(kApi, kFields).size() > before && !formRequests().isLoading(); };
    // Running out of time gives a null page instead of a failure here, so callers have to check
    // the result with QVERIFY before they use it.
    if (!QTest::qWaitFor(loaded, 10000))
        return nullptr;
    return page;
}

void TstRequestForms::fillIn(RequestFormPage* page, const QString& formId, const QString& reason)
{
    forms::fillIn(page, formId, reason);
}

void TstRequestForms::attach(RequestFormPage* page, const QString& name, int bytes)
{
    const QString path = m_files.filePath(name);
    QFile file(path);
    // A failing QVERIFY returns from this helper alone; the test that called it is marked as
    // failed but runs on with no file picked.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'p'));
    // Closed before the pick so that all the bytes are on disk when the page reads the file.
    file.close();
    forms::attach(page, *m_dialogs, path);
}

// ---------------------------------------------------------------------------------------------
// The record of a request form

void TstRequestForms::showDataReadsTextsOnly_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<QString>("error"); // names the field that broke
    QTest::addColumn<QJsonObject>("written"); // toJson of what was read: every key, null where none

    QJsonObject full;
    // Built from keys() itself, so a key added to the record is covered without touching this row.
    // Each value differs, "form_id-value" for form_id, which shows up two keys being swapped.
    for (const QString& key : ShowData::keys())
        full.insert(key, QString(key + u"-value"_s));
    QTest::newRow("every key a text") << full << true << QString() << full;

    // Starting point for the expected output: toJson writes a null for a key that was not read,
    // rather than leaving it out.
    QJsonObject nulls;
    for (const QString& key : ShowData::keys())
        nulls.insert(key, QJsonValue::Null);
    // The number under "unknown" must not break the reading, because a key the record does not
    // have is not checked for its type. Of this input just form_id and form_name come back with a
    // text.
    QJsonObject some { { u"form_id"_s, u"3"_s }, { u"form_name"_s, u"Leave Request"_s },
        { u"status_comment_requsted_for_campas"_s, QJsonValue::Null }, { u"unknown"_s, 5 } };
    QJsonObject someWritten = nulls;
    someWritten.insert(u"form_id"_s, u"3"_s);
    someWritten.insert(u"form_name"_s, u"Leave Request"_s);
    QTest::newRow("missing and null keys are none, others ignored") << some << true << QString() << someWritten;

    // Broken rows leave the last column empty, since the test returns before comparing it. The
    // error must contain the name of the offending key: form_id here, although form_name is fine.
    QTest::newRow("a number breaks it") << QJsonObject { { u"form_id"_s, 3 }, { u"form_name"_s, u"Leave"_s } } << false
                                        << u"form_id"_s << QJsonObject();
    QTest::newRow("a list breaks it") << QJsonObject { { u"form_id"_s, u"3"_s }, { u"status"_s, QJsonArray {} } }
                                      << false << u"status"_s << QJsonObject();
}

void TstRequestForms::showDataReadsTextsOnly()
{
    QFETCH(QJsonObject, json);
    QFETCH(bool, reads);
    QFETCH(QString, error);
    QFETCH(QJsonObject, written);
    QString problem;
    const std::optional<ShowData> data = ShowData::fromJson(json, &problem);
    QCOMPARE(data.has_value(), reads);
    if (!reads) {
        QVERIFY2(problem.contains(error), qPrintable(problem));
        return;
    }
    QCOMPARE(data->formId(), json.value(u"form_id"_s).toString());
    QCOMPARE(data->formName(), json.value(u"form_name"_s).toString());
    QCOMPARE(data->toJson(), written);
    // The expected object is built from keys() too, so the comparison above already settles which
    // keys there are. The count adds one thing: it fails if keys() names the same key twice, as an
    // object would hold that one once.
    QCOMPARE(data->toJson().keys().size(), ShowData::keys().size());
}

// ---------------------------------------------------------------------------------------------
// Loading a form's fields

void TstRequestForms::fieldsReachTheFormsProvider_data()
{
    QTest::addColumn<QString>("before"); // a form loaded first, or none
    QTest::addColumn<QString>("requested");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<QJsonObject>("reply"); // empty: the fixture of the requested form
    QTest::addColumn<QString>("updated"); // the form whose provider takes the reply; empty: none
    QTest::addColumn<QStringList>("lists");
    QTest::addColumn<QString>("picture"); // the card provider's picture after the load

    // The test replaces {origin} with the stub's address before comparing. The picture is checked
    // in each row, and rows where no card picture was loaded expect an empty one.
    const QString card = u"{origin}/images/card.png"_s;
    // An empty reply column lets the fixture of the requested form answer. The campus form has two
    // lists, and the expected texts follow the order of its optionLists(): campus first, then
    // section.
    QTest::newRow("campus change") << QString() << u"1"_s << 200 << QJsonObject() << u"1"_s
                                   << QStringList { u"Select campus|North|South"_s,
                                          u"Select section|Section A|Section B"_s }
                                   << QString();
    QTest::newRow("batch change") << QString() << u"2"_s << 200 << QJsonObject() << u"2"_s
                                  << QStringList { u"Select section|Section A|Section B"_s } << QString();
    QTest::newRow("leave") << QString() << u"3"_s << 200 << QJsonObject() << u"3"_s
                           << QStringList { u"Select leave type|Sick|Casual"_s } << QString();
    QTest::newRow("meeting") << QString() << u"6"_s << 200 << QJsonObject() << u"6"_s
                             << QStringList { u"Select department|Accounts|Counselling"_s } << QString();
    QTest::newRow("new card") << QString() << u"7"_s << 200 << QJsonObject() << u"7"_s
                              << QStringList { u"Select reason type|Lost|New photo"_s } << card;
    QTest::newRow("inquiry") << QString() << u"8"_s << 200 << QJsonObject() << u"8"_s
                             << QStringList { u"Select department|Accounts|Counselling"_s,
                                    u"Select inquiry type|Fees|Transcript"_s }
                             << QString();

    // The reply's id decides, not the one asked for.
    QJsonObject batch { { u"form_id"_s, u"2"_s },
        { u"batch_change_request"_s,
            QJsonArray { QJsonObject { { u"field_name"_s, u"transfer_to_section"_s }, { u"field_type"_s, u"select"_s },
                { u"options_value"_s,
                    QJsonArray { QJsonObject { { u"key"_s, u"s9"_s }, { u"name"_s, u"Z"_s } } } } } } } };
    // Form 1 is asked for and the reply says 2, so form 2 must end up with "Select section|Z"
    // while form 1 stays on its placeholders.
    QTest::newRow("reply names another form")
        << QString() << u"1"_s << 200 << batch << u"2"_s << QStringList { u"Select section|Z"_s } << QString();
    // An empty "updated" column means that all six providers must still be on their placeholders
    // after the load, although the request itself was sent and answered.
    QTest::newRow("form 4 has no fields")
        << QString() << u"4"_s << 200 << QJsonObject() << QString() << QStringList() << QString();
    QJsonObject unnamed { { u"form_id"_s, u"9"_s }, { u"inquiry"_s, QJsonArray() } };
    QTest::newRow("unknown form") << QString() << u"9"_s << 200 << unnamed << QString() << QStringList() << QString();

    // Wraps one field description in a complete reply for the meeting form, so the rows below
    // differ in that field alone.
    const auto meeting = [](const QJsonValue& department) {
        return QJsonObject { { u"form_id"_s, u"6"_s }, { u"meeting_counseling_request"_s, QJsonArray { department } } };
    };
    QTest::newRow("select without options")
        << QString() << u"6"_s << 200
        << meeting(QJsonObject { { u"field_name"_s, u"department"_s }, { u"field_type"_s, u"select"_s } }) << u"6"_s
        << QStringList { u"Select department"_s } << QString();
    // Of these four entries just the second one reads: the first has a number for its key, the
    // third is not an object and the fourth has no name. One bad entry must not cost the list its
    // good ones.
    const QJsonArray mixed { QJsonObject { { u"key"_s, 7 }, { u"name"_s, u"Numeric"_s } },
        QJsonObject { { u"key"_s, u"d2"_s }, { u"name"_s, u"Counselling"_s } }, u"not an option"_s,
        QJsonObject { { u"key"_s, u"d3"_s } } };
    QTest::newRow("options that do not read are left out")
        << QString() << u"6"_s << 200
        << meeting(QJsonObject {
               { u"field_name"_s, u"department"_s }, { u"field_type"_s, u"select"_s }, { u"options_value"_s, mixed } })
        << u"6"_s << QStringList { u"Select department|Counselling"_s } << QString();
    QJsonObject twice = meeting(QJsonObject { { u"field_name"_s, u"department"_s }, { u"field_type"_s, u"select"_s },
        { u"options_value"_s, QJsonArray { QJsonObject { { u"key"_s, u"d1"_s }, { u"name"_s, u"A"_s } } } } });
    // toArray gives a copy, so the doubled list has to be put back into the reply with insert for
    // it to count.
    QJsonArray doubled = twice.value(u"meeting_counseling_request"_s).toArray();
    doubled.append(doubled.first());
    twice.insert(u"meeting_counseling_request"_s, doubled);
    // Options are appended field by field without looking for duplicates, hence "A" appears two
    // times in the same list.
    QTest::newRow("a field twice offers its options twice")
        << QString() << u"6"_s << 200 << twice << u"6"_s << QStringList { u"Select department|A|A"_s } << QString();

    // The card form shows the picture it replaces; one from an earlier reply serves.
    QJsonObject noPicture { { u"form_id"_s, u"7"_s },
        { u"new_id_card_request"_s,
            QJsonArray { QJsonObject { { u"field_name"_s, u"reason_type"_s }, { u"field_type"_s, u"select"_s },
                { u"options_value"_s,
                    QJsonArray { QJsonObject { { u"key"_s, u"r5"_s }, { u"name"_s, u"Stolen"_s } } } } } } } };
    // With no picture in the reply and none from before, the whole reply is passed over: even the
    // "Stolen" option must not reach the card form.
    QTest::newRow("card form without a picture")
        << QString() << u"7"_s << 200 << noPicture << QString() << QStringList() << QString();
    // The first load brings Lost, New photo and the picture from the fixture; the second brings
    // Stolen and no picture. The options are replaced, not added to, and the earlier picture
    // stays.
    QTest::newRow("card form with an earlier picture")
        << u"7"_s << u"7"_s << 200 << noPicture << u"7"_s << QStringList { u"Select reason type|Stolen"_s } << card;

    QTest::newRow("form_id not a text") << QString() << u"6"_s << 200
                                        << QJsonObject { { u"form_id"_s, 6 },
                                               { u"meeting_counseling_request"_s, QJsonArray() } }
                                        << QString() << QStringList() << QString();
    QTest::newRow("field list not a list")
        << QString() << u"6"_s << 200
        << QJsonObject { { u"form_id"_s, u"6"_s }, { u"meeting_counseling_request"_s, QJsonObject() } } << QString()
        << QStringList() << QString();
    // The HTTP status is 200 here, so it is the 401 inside the body that has to keep the reply
    // from being used.
    QTest::newRow("expired session in the body")
        << QString() << u"6"_s << 200 << QJsonObject { { u"status"_s, 401 }, { u"form_id"_s, u"6"_s } } << QString()
        << QStringList() << QString();
    QTest::newRow("HTTP 500") << QString() << u"6"_s << 500 << QJsonObject { { u"message"_s, u"down"_s } } << QString()
                              << QStringList() << QString();
}

void TstRequestForms::fieldsReachTheFormsProvider()
{
    QFETCH(QString, before);
    QFETCH(QString, requested);
    QFETCH(int, httpStatus);
    QFETCH(QJsonObject, reply);
    QFETCH(QString, updated);
    QFETCH(QStringList, lists);
    QFETCH(QString, picture);
    picture.replace(u"{origin}"_s, m_stub.origin());

    // Runs before the scripted reply is set, so this first load gets the fixture and leaves the
    // script for the load under test.
    if (!before.isEmpty())
        QCoro::waitFor(formRequests().fetchFormRequestData(before));
    if (!reply.isEmpty())
        m_stub.script(kApi, kFields, StubAnswer::json(reply, httpStatus), 1);
    // Forgets the request of the earlier load, so that exactly one is expected below whether or
    // not there was one.
    m_stub.clearRequests();
    QCoro::waitFor(formRequests().fetchFormRequestData(requested));

    QVERIFY(!formRequests().isLoading());
    const QList<RecordedRequest> sent = m_stub.requestsTo(kApi, kFields);
    QCOMPARE(sent.size(), 1);
    // Compared as one string, which fixes the order of the parameters too. Student id and token
    // are those that signIn put in place.
    QCOMPARE(sent.first().query.toString(QUrl::FullyDecoded),
        u"what_data=get_form_field&student_id=10452&auth_token=tok-10452&form_id="_s + requested);
    // The updated form must hold the expected lists and the others must be untouched. A form
    // loaded beforehand is exempt, since it rightly has options from that first load.
    for (const QString& id : kFormIds) {
        if (id == updated)
            QCOMPARE(listsOf(stateOf(id)), lists);
        else if (id != before)
            QVERIFY2(onlyPlaceholders(stateOf(id)), qPrintable(u"form "_s + id + u" changed"_s));
    }
    // A static_cast does not check the type at run time: this holds as long as form 7's state is
    // the card provider.
    QCOMPARE(static_cast<NewCardRequestProvider&>(stateOf(u"7"_s)).currentImage(), picture);
    if (updated == u"1") {
        // The campus choice starts on its placeholder.
        const FormOptionList& campus = stateOf(u"1"_s).optionList(OptionListId::campus);
        QCOMPARE(campus.selectedName(), u"Select campus"_s);
        QCOMPARE(campus.selectedKey(), QString());
    }
}

void TstRequestForms::overlappingLoadsKeepTheIndicatorUntilTheLastEnds()
{
    // The batch page hides its form while anything of the form request runs: the first answer to
    // come back must not show it while the second is still out.
    const StubAnswer answer = StubAnswer::json(forms::fieldsReply(m_stub, u"2"_s));
    // Scripted answers are used up in the order they were set, one request each here: the first
    // load gets the quick answer, the second the held one.
    m_stub.script(kApi, kFields, answer, 1);
    m_stub.script(kApi, kFields, held(answer), 1); // the second stays out until let go
    // The two loads are started without waiting for either, so that they are out at the same time.
    formRequests().fetchFormRequestData(u"2"_s);
    formRequests().fetchFormRequestData(u"2"_s);
    QTRY_COMPARE(m_stub.requestsTo(kApi, kFields).size(), 2);
    QTRY_VERIFY(!onlyPlaceholders(stateOf(u"2"_s))); // the quick one is in
    // A plain on/off flag would fail here, because the first answer would have cleared it. Loading
    // has to last for as long as one of the requests is still out.
    QVERIFY(formRequests().isLoading());
    // The return value is the number of answers let go, so 1 confirms that the second load was
    // really being held.
    QCOMPARE(m_stub.releaseHeld(kApi, kFields), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!formRequests().isLoading(), 5000);
}

void TstRequestForms::aLoadAgainPutsTheTypeChoicesBack_data()
{
    QTest::addColumn<QString>("formId");
    QTest::addColumn<QStringList>("chosen"); // one name per option list, chosen after the first load
    QTest::addColumn<QStringList>("after"); // the names chosen once the fields came again

    // The campus, the leave, card reason and inquiry types start on their placeholder on every
    // visit; a section or a department once chosen stays.
    QTest::newRow("campus change") << u"1"_s << QStringList { u"South"_s, u"Section B"_s }
                                   << QStringList { u"Select campus"_s, u"Section B"_s };
    QTest::newRow("batch change") << u"2"_s << QStringList { u"Section B"_s } << QStringList { u"Section B"_s };
    QTest::newRow("leave") << u"3"_s << QStringList { u"Sick"_s } << QStringList { u"Select leave type"_s };
    QTest::newRow("meeting") << u"6"_s << QStringList { u"Counselling"_s } << QStringList { u"Counselling"_s };
    QTest::newRow("new card") << u"7"_s << QStringList { u"New photo"_s } << QStringList { u"Select reason type"_s };
    // Here the department goes back to its placeholder together with the type, unlike on the
    // meeting form, where a chosen department is kept.
    QTest::newRow("inquiry") << u"8"_s << QStringList { u"Counselling"_s, u"Transcript"_s }
                             << QStringList { u"Select department"_s, u"Select inquiry type"_s };
}

void TstRequestForms::aLoadAgainPutsTheTypeChoicesBack()
{
    QFETCH(QString, formId);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, after);

    QCoro::waitFor(formRequests().fetchFormRequestData(formId));
    RequestFormState& state = stateOf(formId);
    // A form that gains or loses a list has to stop here, since the loop below pairs names and
    // lists by position.
    QCOMPARE(state.optionLists().size(), chosen.size());
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        const OptionListId list = state.optionLists().at(i).id();
        state.selectOption(list, chosen.at(i));
        QCOMPARE(state.optionList(list).selectedName(), chosen.at(i));
    }
    // The forms with an attachment box were given types that need a file (Sick, New photo,
    // Transcript), so they must ask for one now. The forms without a box must not, whatever is
    // chosen.
    QCOMPARE(state.attachmentRequired(), state.shape().hasAttachment()); // each chosen type asks for a file

    // The second load gets the same options as the first, so a changed selection comes from the
    // load itself and not from a name that is no longer offered.
    QCoro::waitFor(formRequests().fetchFormRequestData(formId));
    QStringList names;
    for (const FormOptionList& options : state.optionLists()) {
        names << options.selectedName();
        // A choice on its placeholder carries no key; a kept one keeps its own.
        QCOMPARE(options.selectedKey().isEmpty(), options.isPlaceholderSelected());
    }
    QCOMPARE(names, after);
    // The type went back on its placeholder: no file is asked for it.
    QVERIFY(!state.attachmentRequired());
}

// ---------------------------------------------------------------------------------------------
// Sending

void TstRequestForms::sendOutcomes_data()
{
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("refused"); // nothing listens where the post goes
    QTest::addColumn<QString>("dialog"); // the dialog that follows; empty: none of ours
    QTest::addColumn<QString>("popup"); // the API client's own popup; empty: none

    const QString success = FormRequestProvider::successTitle;
    const QString error = FormRequestProvider::errorTitle;
    // Success takes the number 200 in the body's status. The rows that follow change one thing at
    // a time: the same 200 as a text, another number, a body that is a list, and a failing HTTP
    // status.
    QTest::newRow("status 200") << 200 << QByteArray(R"({"status":200,"message":"ok"})") << false << success
                                << QString();
    QTest::newRow("status as the text 200")
        << 200 << QByteArray(R"({"status":"200","message":"ok"})") << false << error << QString();
    QTest::newRow("status 400") << 200 << QByteArray(R"({"status":400,"message":"no"})") << false << error << QString();
    QTest::newRow("body not an object") << 200 << QByteArray(R"(["ok"])") << false << error << QString();
    QTest::newRow("HTTP 500") << 500 << QByteArray(R"({"status":500})") << false << error << QString();
    // The client shows its own popup when it cannot connect, so the form must not put a second
    // dialog on top of it.
    QTest::newRow("refused connection") << 200 << QByteArray() << true << QString() << u"No Internet Connection"_s;
}

void TstRequestForms::sendOutcomes()
{
    QFETCH(int, httpStatus);
    QFETCH(QByteArray, body);
    QFETCH(bool, refused);
    QFETCH(QString, dialog);
    QFETCH(QString, popup);

    RequestFormPage* page = openLoaded(u"6"_s);
    QVERIFY(page);
    fillIn(page, u"6"_s);
    m_stub.script(kApi, kPost, StubAnswer::raw(body, httpStatus));
    // The shared poster is made on its first use: here, by the send, against the refusing port.
    std::optional<ScopedEnv> closed;
    // Has to come after openLoaded, which still needs the stub to get the fields. The optional
    // keeps the changed address in force until the test returns, and stays empty in the other
    // rows.
    if (refused)
        closed.emplace("VELMORA_BASE_URL", u"http://127.0.0.1:%1/velmora/pages/apis"_s.arg(closedLocalPort()).toUtf8());
    QVERIFY(forms::pressSend(page));
    // Two flags are waited for: the request provider's, which covers the network part, and the
    // form state's, which covers the submission around it. What follows looks at the state both
    // leave behind.
    QTRY_VERIFY_WITH_TIMEOUT(!formRequests().isLoading() && !page->formState().isLoading(), 10000);
    // The refused post never reaches the stub, so it is not counted.
    QCOMPARE(posts(), refused ? 0 : 1);

    RequestFormState& state = stateOf(u"6"_s);
    if (popup.isEmpty()) {
        QTRY_COMPARE(m_frame.dialogTitle(), dialog);
    } else {
        // Only the client's own popup: it says why already.
        platform::Route* top = m_frame.nav->currentRoute();
        auto* apiPopup = top && top->isOverlay()
            ? apiErrorPopupCard(qobject_cast<platform::DialogOverlay*>(top->widget()))
            : nullptr;
        // Checked before use because apiErrorPopupCard is not asked at all when the top route is
        // missing or is not an overlay.
        QVERIFY(apiPopup);
        QCOMPARE(apiPopup->findChild<QLabel*>(u"alertDialogTitle"_s)->text(), popup);
        // Three routes: the one the frame starts with, the form's page and the popup. A dialog of
        // the form's own would make it four.
        QCOMPARE(m_frame.nav->depth(), 3);
    }

    if (dialog == FormRequestProvider::successTitle) {
        // The form is already emptied while the success dialog is still open, before the student
        // presses OK.
        QVERIFY(!state.isFormModified());
        QCOMPARE(m_frame.overlay()->findChild<QLabel*>(u"alertDialogMessage"_s)->text(),
            FormRequestProvider::successMessage);
        // OK closes the page too.
        QTest::mouseClick(m_frame.overlay()->findChild<QPushButton*>(u"alertDialogOk"_s), Qt::LeftButton);
        // One press takes the depth from 3 to 1, closing the dialog and the page beneath it.
        QTRY_COMPARE(m_frame.nav->depth(), 1);
        return;
    }
    // Not taken: what was entered stays for another try.
    QVERIFY(state.isFormModified());
    QCOMPARE(state.optionList(OptionListId::department).selectedName(), u"Accounts"_s);
    QCOMPARE(state.reason(), u"Please consider it"_s);
    if (!dialog.isEmpty()) {
        QCOMPARE(
            m_frame.overlay()->findChild<QLabel*>(u"alertDialogMessage"_s)->text(), FormRequestProvider::errorMessage);
        QTest::mouseClick(m_frame.overlay()->findChild<QPushButton*>(u"alertDialogOk"_s), Qt::LeftButton);
        // Compared by pointer: the student returns to the same page object with its entries, not
        // to a newly built one.
        QTRY_VERIFY(m_frame.page() == page);
        // The focus is back where the student sent from.
        QTRY_COMPARE(QApplication::focusWidget(), forms::sendButton(page));
    }
}

void TstRequestForms::sentFields_data()
{
    QTest::addColumn<QString>("formId");
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<QStringList>("fields"); // "{today+2}" and "{today+4}": those days at midnight

    // The fields that the signed-in student adds to each post. The expected lists are written as
    // one text and split at the bars, so no value in them may contain a bar.
    const QString tail = u"auth_token=tok-10452|student_id=10452|current_branch=BR-7"_s;
    // fillIn enters "Move, it's closer"; the post carries a backslash before the comma and before
    // the apostrophe.
    const QString reason = u"cmnt=Move\\, it\\'s closer"_s;
    QTest::newRow("campus change: keys, branch and section")
        << u"1"_s << false
        << QString(u"form_id=1|transfer_to_campus=c1|transfer_to_section=s1|"_s + reason + u'|' + tail
               + u"|current_adm_section=ADM-3|what_data=post_form_data"_s)
               .split(u'|');
    QTest::newRow("batch change: key, branch and section")
        << u"2"_s << false
        << QString(u"form_id=2|transfer_to_section=s1|"_s + reason + u'|' + tail
               + u"|current_adm_section=ADM-3|what_data=post_form_data"_s)
               .split(u'|');
    // Both end days count: from today+2 to today+4 are the days 2, 3 and 4, hence
    // number_of_days=3. The leave type goes out by its name, "Sick", and not by its key.
    QTest::newRow("leave: dates, type name and the file")
        << u"3"_s << true
        << QString(u"form_id=3|start_date={today+2} 00:00:00.000|end_date={today+4} 00:00:00.000|number_of_days=3|"
                   "leave_type=Sick|files_images=<note.pdf:300>|"_s
               + reason + u'|' + tail + u"|what_data=post_form_data"_s)
               .split(u'|');
    QTest::newRow("meeting: department key")
        << u"6"_s << false
        << QString(u"form_id=6|deparment=d1|"_s + reason + u'|' + tail + u"|what_data=post_form_data"_s).split(u'|');
    // The card's reason travels under the field name leave_type, but as the key r1. Lost needs no
    // file, yet one that was picked is sent along.
    QTest::newRow("new card: reason key, a file it does not need")
        << u"7"_s << true
        << QString(u"form_id=7|leave_type=r1|files_images=<note.pdf:300>|"_s + reason + u'|' + tail
               + u"|what_data=post_form_data"_s)
               .split(u'|');
    // This form posts the names Accounts and Fees, where the meeting form posts the key d1 under
    // the same field deparment. The field names are spelled as the post has them.
    QTest::newRow("inquiry: names, no file") << u"8"_s << false
                                             << QString(u"form_id=8|deparment=Accounts|leave_type=Fees|"_s + reason
                                                    + u'|' + tail + u"|what_data=post_form_data"_s)
                                                    .split(u'|');
}

void TstRequestForms::sentFields()
{
    QFETCH(QString, formId);
    QFETCH(bool, withFile);
    QFETCH(QStringList, fields);
    const QDate today = QDate::currentDate();
    // The form takes its days from the current date, so the expected texts can be completed at run
    // time only. Rows without these marks pass through unchanged.
    fields.replaceInStrings(u"{today+2}"_s, today.addDays(2).toString(Qt::ISODate));
    fields.replaceInStrings(u"{today+4}"_s, today.addDays(4).toString(Qt::ISODate));

    RequestFormPage* page = openLoaded(formId);
    QVERIFY(page);
    fillIn(page, formId, u"Move, it's closer"_s);
    if (withFile)
        attach(page, u"note.pdf"_s, 300);
    QVERIFY(forms::pressSend(page));
    QTRY_COMPARE(posts(), 1);
    QTRY_VERIFY(!formRequests().isLoading());
    const RecordedRequest post = m_stub.requestsTo(kApi, kPost).first();
    QCOMPARE(post.method, u"POST"_s);
    // The double slash is part of the expected address: the base and the file name each bring one.
    QVERIFY2(post.target.endsWith(u"/apis//vle_apis.php"_s), qPrintable(post.target));
    QCOMPARE(fieldsOf(post), fields);
    QTRY_COMPARE(m_frame.dialogTitle(), FormRequestProvider::successTitle);
    // Sent: the form is empty again, its file too.
    QVERIFY(!stateOf(formId).isFormModified());
    // The picked file lives in a provider of its own, so emptying the form state would not clear
    // it; it has to be checked separately.
    QVERIFY(!AppProvider::registry().of<FilePickerProvider>().selectedFile());
}

// ---------------------------------------------------------------------------------------------
// The pages

void TstRequestForms::noFormChosen()
{
    // Pushed by its route name without choosing a form first, which openForm would do.
    m_frame.nav->pushNamed(u"/leaveRequestPage"_s);
    RequestFormPage* page = m_frame.page();
    QVERIFY(page);
    auto* text = page->findChild<QLabel*>(u"noFormText"_s);
    QVERIFY(text && text->isVisibleTo(page));
    QCOMPARE(text->text(), RequestFormPage::noFormText);
    QCOMPARE(page->findChild<GlobalAppBar*>()->title(), RequestFormPage::noFormText);
    QVERIFY(!forms::sendButton(page));
    // Gives the event loop a turn, so that a request the page had merely queued would be recorded
    // before the count is taken.
    QTest::qWait(0);
    QCOMPARE(m_stub.requestsTo(kApi, kFields).size(), 0);
    // Nothing to lose: back closes it without a question.
    QTest::keyClick(page, Qt::Key_Escape);
    QTRY_COMPARE(m_frame.nav->depth(), 1);
}

void TstRequestForms::signedOutOpensTheLogin()
{
    // Nobody is signed in: the form's page asks for nothing and opens the login screen over itself.
    forms::signOutPreferences();
    m_frame.openForm(u"6"_s);
    // The starting route, the form's page and the login screen make three. The page has to keep
    // its route underneath, which the check on routeOf confirms.
    QTRY_COMPARE(m_frame.nav->depth(), 3);
    QCOMPARE(m_frame.nav->currentRoute()->widget()->objectName(), u"loginPage"_s);
    QVERIFY(m_frame.nav->routeOf(m_frame.window->findChild<RequestFormPage*>()));
    QCOMPARE(m_stub.requestsTo(kApi, kFields).size(), 0);
    QVERIFY(!formRequests().isLoading());
}

void TstRequestForms::cardPicture_data()
{
    QTest::addColumn<QString>("address"); // "{origin}": the stub's
    QTest::addColumn<bool>("shown"); // the picture itself, else the thumbnail in its place
    QTest::newRow("served") << u"{origin}/images/card_ok.png"_s << true;
    // No bytes are served under this address, unlike the other two names, which the test sets up
    // itself.
    QTest::newRow("not found") << u"{origin}/images/card_gone.png"_s << false;
    QTest::newRow("not a picture") << u"{origin}/images/card_text.png"_s << false;
    // With no address there is nothing to wait for, yet the image must still end up as failed and
    // show its thumbnail instead of staying in a loading state.
    QTest::newRow("empty address") << QString() << false;
}

void TstRequestForms::cardPicture()
{
    QFETCH(QString, address);
    QFETCH(bool, shown);
    address.replace(u"{origin}"_s, m_stub.origin());
    // Deliberately not square: 90 by 120 must not change the square size checked at the end.
    QImage picture(90, 120, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(picture.save(&buffer, "PNG"));
    m_stub.serveBytes(u"/images/card_ok.png"_s, png, "image/png");
    // The address ends in .png but the bytes are no image, so the failure has to come from
    // decoding and not from the request.
    m_stub.serveBytes(u"/images/card_text.png"_s, "<html>moved</html>", "text/html");
    QJsonObject reply = forms::fieldsReply(m_stub, u"7"_s);
    QJsonArray fields = reply.value(u"new_id_card_request"_s).toArray();
    // Entry 0 of the fixture's field list makes way for a picture field with this row's address;
    // the other fields stay, so the form loads as usual.
    fields[0] = QJsonObject { { u"field_name"_s, u"current_picture"_s }, { u"field_type"_s, u"input"_s },
        { u"value"_s, address } };
    reply.insert(u"new_id_card_request"_s, fields);
    m_stub.script(kApi, kFields, StubAnswer::json(reply), 1);

    RequestFormPage* page = openLoaded(u"7"_s);
    QVERIFY(page);
    auto* image = page->findChild<platform::NetworkImage*>(u"currentPicture"_s);
    QVERIFY(image && image->isVisibleTo(page));
    QCOMPARE(image->url(), QUrl(address));
    using State = platform::NetworkImage::State;
    // Waits for either final state. A wrong outcome then fails at once in the comparison that
    // follows, which prints both states, instead of running into the time limit.
    QTRY_VERIFY(image->state() == State::Loaded || image->state() == State::Failed);
    QCOMPARE(image->state(), shown ? State::Loaded : State::Failed);
    QWidget* placeholder = image->currentPlaceholderWidget();
    // A loaded image may have dropped its placeholder or merely hidden it, and both are accepted.
    // A failed one must show the fallback by name.
    if (shown)
        QVERIFY(!placeholder || !placeholder->isVisible());
    else
        QCOMPARE(placeholder ? placeholder->objectName() : QString(), u"currentPictureFallback"_s);
    // Square, 150 design units scaled by the window's height.
    QCOMPARE(image->size(), QSize(qRound(platform::ScreenUtil::h(150)), qRound(platform::ScreenUtil::h(150))));
}

void TstRequestForms::emptySendShowsTheFormsHints_data()
{
    QTest::addColumn<QString>("formId");
    QTest::addColumn<QStringList>("hints");
    const QString reason = u"Please specify a reason"_s;
    // The hints are compared as an ordered list, so a row fixes their sequence as well: the leave
    // form has its date hint after the reason.
    QTest::newRow("campus change") << u"1"_s
                                   << QStringList { u"Please select a campus"_s, u"Please select a section"_s, reason };
    QTest::newRow("batch change") << u"2"_s << QStringList { u"Please select a section"_s, reason };
    QTest::newRow("leave") << u"3"_s
                           << QStringList { u"Please select leave type"_s, reason, u"Select start or end date"_s };
    QTest::newRow("meeting") << u"6"_s << QStringList { u"Please select department"_s, reason };
    // The card form says why nothing was sent too.
    QTest::newRow("new card") << u"7"_s << QStringList { u"Please select reason type"_s, reason };
    QTest::newRow("inquiry") << u"8"_s
                             << QStringList { u"Please select department"_s, u"Please select inquiry type"_s, reason };
}

void TstRequestForms::emptySendShowsTheFormsHints()
{
    QFETCH(QString, formId);
    QFETCH(QStringList, hints);
    RequestFormPage* page = openLoaded(formId);
    QVERIFY(page);
    // A form that has just been opened shows no hints; they wait for the first press on send.
    QCOMPARE(forms::shownHints(page), QStringList());
    QVERIFY(forms::pressSend(page));
    // Checked without waiting, so the hints have to be there by the time the press returns.
    QCOMPARE(forms::shownHints(page), hints);
    // Lets a post that was wrongly queued go out before the count is taken; otherwise 0 could
    // merely mean "not yet".
    QTest::qWait(0);
    QCOMPARE(posts(), 0);
}

// One row per form.
void TstRequestForms::reasonWithALinkIsRefused_data()
{
    QTest::addColumn<QString>("formId");
    for (const QString& id : kFormIds)
        QTest::newRow(qPrintable(forms::formName(id))) << id;
}

void TstRequestForms::reasonWithALinkIsRefused()
{
    QFETCH(QString, formId);
    RequestFormPage* page = openLoaded(formId);
    QVERIFY(page);
    forms::typeReason(page, u"see www.example.com"_s);
    // Said while typing, under the field.
    QCOMPARE(forms::shownHints(page), QStringList { kLinkMessage });
    // pressSend must succeed: a link in the reason leaves the button usable, and the refusal comes
    // after the press, as a snack bar.
    QVERIFY(forms::pressSend(page));
    platform::SnackBar* bar = platform::SnackBar::current(page);
    QVERIFY(bar);
    QCOMPARE(bar->message(), kLinkMessage);
    QCOMPARE(bar->options().background, AppColors::red.color());
    // Nothing else was checked, nothing sent.
    QCOMPARE(forms::shownHints(page), QStringList { kLinkMessage });
    QTest::qWait(0);
    QCOMPARE(posts(), 0);
    // Mended text: the message goes, and the empty form's hints can show again.
    QTest::keyClick(forms::reasonEditor(page), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(forms::reasonEditor(page), u"at home"_s);
    // The refused press did not count as a try at sending the empty form: with the link gone, the
    // hints for the lists that were never chosen stay hidden.
    QCOMPARE(forms::shownHints(page), QStringList());
}

void TstRequestForms::attachmentRule_data()
{
    QTest::addColumn<QString>("formId");
    QTest::addColumn<OptionListId>("list"); // the type list
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("required");
    using List = OptionListId;
    // For each form with a file box there is one type that needs a file and one that does not, so
    // the rule is seen to depend on the choice and not on the form.
    QTest::newRow("leave, sick: a file is needed") << u"3"_s << List::leaveType << u"Sick"_s << true;
    QTest::newRow("leave, casual") << u"3"_s << List::leaveType << u"Casual"_s << false;
    QTest::newRow("new card, new photo: a file is needed") << u"7"_s << List::reasonType << u"New photo"_s << true;
    QTest::newRow("new card, lost") << u"7"_s << List::reasonType << u"Lost"_s << false;
    QTest::newRow("inquiry, transcript: a file is needed") << u"8"_s << List::inquiryType << u"Transcript"_s << true;
    QTest::newRow("inquiry, fees") << u"8"_s << List::inquiryType << u"Fees"_s << false;
}

void TstRequestForms::attachmentRule()
{
    QFETCH(QString, formId);
    QFETCH(OptionListId, list);
    QFETCH(QString, type);
    QFETCH(bool, required);
    RequestFormPage* page = openLoaded(formId);
    QVERIFY(page);
    fillIn(page, formId);
    // Comes after fillIn, which has already chosen a type, so this replaces that choice and the
    // hint must follow the new one.
    QVERIFY(forms::choose(page, list, type));
    const QStringList fileHint { u"Please select file"_s };
    // The file hint appears as soon as the type is chosen, before any press on send. Everything
    // else is filled in, so no other hint may show.
    QCOMPARE(forms::shownHints(page), required ? fileHint : QStringList());
    if (required) {
        QVERIFY(forms::pressSend(page));
        QTest::qWait(0);
        QCOMPARE(posts(), 0);
        QCOMPARE(forms::shownHints(page), fileHint);
        // A file gone between the pick and the send: nothing is sent, the student is told, and the
        // pick is cleared for another.
        attach(page, u"gone.pdf"_s, 40);
        QCOMPARE(forms::shownHints(page), QStringList());
        // The page took the path while the file was there; removing it now makes the read during
        // the send fail.
        QVERIFY(QFile::remove(m_files.filePath(u"gone.pdf"_s)));
        QVERIFY(forms::pressSend(page));
        QTRY_VERIFY(platform::SnackBar::current(page));
        QCOMPARE(platform::SnackBar::current(page)->message(), u"The file could not be read."_s);
        // The hint is back because the unreadable pick was cleared, so the student is asked for a
        // file again and can pick another.
        QCOMPARE(forms::shownHints(page), fileHint);
        QCOMPARE(posts(), 0);
        attach(page, u"proof.pdf"_s, 120);
        QCOMPARE(forms::shownHints(page), QStringList());
    }
    QVERIFY(forms::pressSend(page));
    QTRY_COMPARE(posts(), 1);
    const RecordedRequest post = m_stub.requestsTo(kApi, kPost).first();
    // Just proof.pdf with its 120 bytes may arrive: nothing of gone.pdf, and no file part at all
    // for a type that needs none.
    QCOMPARE(fieldsOf(post).filter(u"files_images="_s),
        required ? QStringList { u"files_images=<proof.pdf:120>"_s } : QStringList());
    QTRY_COMPARE(m_frame.dialogTitle(), FormRequestProvider::successTitle);

    // The send emptied the form: a later visit whose fields do not load asks for no file.
    const qsizetype asked = m_stub.requestsTo(kApi, kFields).size();
    // This load brings no fields and so cannot put the type back on its placeholder. That no file
    // hint shows is therefore owed to the send having emptied the form.
    m_stub.script(kApi, kFields, StubAnswer::raw("down", 500, "text/plain"), 1);
    RequestFormPage* again = m_frame.openForm(formId);
    QVERIFY(again);
    QTRY_VERIFY(m_stub.requestsTo(kApi, kFields).size() > asked && !formRequests().isLoading());
    QCOMPARE(forms::shownHints(again), QStringList());
}

void TstRequestForms::sendingTakesNoSecondPress_data()
{
    reasonWithALinkIsRefused_data();
}

void TstRequestForms::sendingTakesNoSecondPress()
{
    QFETCH(QString, formId);
    RequestFormPage* page = openLoaded(formId);
    QVERIFY(page);
    fillIn(page, formId);
    if (formId == u"3")
        attach(page, u"proof.pdf"_s, 64); // "Sick", the first leave type, needs one
    StubAnswer slow = StubAnswer::json(QJsonObject { { u"status"_s, 200 } });
    // Keeps the send under way for a second and a half, long enough for the further attempts below
    // to fall within it.
    slow.delayMs = 1500;
    m_stub.script(kApi, kPost, slow);
    QVERIFY(forms::pressSend(page));
    QTRY_COMPARE(posts(), 1);

    // The batch page hides its whole form behind a loading indicator, while the other pages put a
    // progress sign in the place of the button.
    const bool batch = formId == u"2";
    auto* indicator = page->findChild<QWidget*>(batch ? u"formLoadingIndicator"_s : u"sendProgress"_s);
    QVERIFY(indicator && indicator->isVisibleTo(page));
    QVERIFY(!forms::sendButton(page)->isVisibleTo(page));
    QVERIFY(!forms::pressSend(page));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Delivered straight to the hidden button, which a real key press could not reach without
    // focus. Together with the mouse press before and the direct call after it, this makes three
    // further attempts.
    QCoreApplication::sendEvent(forms::sendButton(page), &enter);
    page->sendRequest(); // as a key press that reached it would
    QTRY_COMPARE_WITH_TIMEOUT(m_frame.dialogTitle(), FormRequestProvider::successTitle, 5000);
    // Counted again after the success dialog, so that a second post queued during the wait would
    // show.
    QCOMPARE(posts(), 1);
}

void TstRequestForms::leaving_data()
{
    QTest::addColumn<QString>("formId");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("answer"); // to "Unsaved Changes": "Yes", "Cancel", "outside"
    QTest::addColumn<bool>("closes");

    // The arrow is added by hand because backInputs() lists the other ways back. The rows then
    // cross each way with a fresh form and with the three answers to the dialog.
    for (const QString& how : QStringList { u"app-bar arrow"_s } + backInputs()) {
        QTest::newRow(qPrintable(how + u", fresh form"_s)) << u"1"_s << how << false << QString() << true;
        QTest::newRow(qPrintable(how + u", typed, Yes"_s)) << u"1"_s << how << true << u"Yes"_s << true;
        QTest::newRow(qPrintable(how + u", typed, Cancel"_s)) << u"1"_s << how << true << u"Cancel"_s << false;
        QTest::newRow(qPrintable(how + u", typed, tap outside"_s)) << u"1"_s << how << true << u"outside"_s << false;
    }
    QTest::newRow("leave with a file, Yes") << u"3"_s << u"Escape"_s << true << u"Yes"_s << true;
    QTest::newRow("batch, fresh") << u"2"_s << u"mouse back button"_s << false << QString() << true;
}

void TstRequestForms::leaving()
{
    QFETCH(QString, formId);
    QFETCH(QString, how);
    QFETCH(bool, typed);
    QFETCH(QString, answer);
    QFETCH(bool, closes);

    RequestFormPage* page = openLoaded(formId);
    QVERIFY(page);
    FilePickerProvider& picker = AppProvider::registry().of<FilePickerProvider>();
    if (formId == u"3")
        attach(page, u"proof.pdf"_s, 64);
    // Once something is typed, the input goes to the reason editor, where the focus would be.
    // Going back has to work from inside the text field as well.
    QWidget* target = page;
    if (typed) {
        forms::typeReason(page, u"x"_s);
        target = forms::reasonEditor(page);
    }
    // When sendBackInput answers false, as the arrow's rows need, the arrow in the app bar is
    // clicked instead.
    if (!sendBackInput(target, how))
        QTest::mouseClick(page->findChild<GlobalAppBar*>()->backButton(), Qt::LeftButton);

    // The question comes up for a typed form alone; a fresh one closes straight away.
    if (typed) {
        QTRY_COMPARE(m_frame.overlayName(), u"unsavedChangesDialog"_s);
        platform::DialogOverlay* dialog = m_frame.overlay();
        if (answer == u"outside")
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
        else
            QTest::mouseClick(dialog->findChild<QPushButton*>(answer == u"Yes" ? u"unsavedYes"_s : u"unsavedCancel"_s),
                Qt::LeftButton);
    }
    if (closes) {
        QTRY_COMPARE(m_frame.nav->depth(), 1);
        // The form is emptied on the way out: the next visit starts afresh.
        QVERIFY(!stateOf(formId).isFormModified());
        QVERIFY(!picker.selectedFile());
        // openLoaded counts the earlier request, so this waits for the second visit's own load
        // before looking at the editor.
        RequestFormPage* again = openLoaded(formId);
        QVERIFY(again);
        QCOMPARE(forms::reasonEditor(again)->toPlainText(), QString());
        return;
    }
    // Neither answer closes the page: the dialog goes, and the same page must still be there with
    // the typed "x".
    QTRY_VERIFY(!m_frame.overlay());
    QCOMPARE(m_frame.page(), page);
    QCOMPARE(stateOf(formId).reason(), u"x"_s);
    // The answer reaches the page once the dialog's route has completed.
    if (answer == u"outside")
        QTRY_VERIFY(platform::SnackBar::current(page));
    else
        QTest::qWait(0);
    platform::SnackBar* bar = platform::SnackBar::current(page);
    if (answer == u"outside") {
        QCOMPARE(bar->message(), RequestFormPage::discardWarning);
        QCOMPARE(bar->options().background, AppColors::primaryColor);
    } else {
        // Cancel is a deliberate choice and brings no warning, unlike a tap beside the dialog.
        QVERIFY(!bar);
    }
}

// ---------------------------------------------------------------------------------------------
// Logout

void TstRequestForms::logoutWhileWaiting_data()
{
    QTest::addColumn<bool>("sending"); // else: loading the fields
    QTest::newRow("while the fields load") << false;
    QTest::newRow("while the form is sent") << true;
}

void TstRequestForms::logoutWhileWaiting()
{
    QFETCH(bool, sending);
    StubAnswer slow
        = StubAnswer::json(sending ? QJsonObject { { u"status"_s, 200 } } : forms::fieldsReply(m_stub, u"7"_s));
    // Longer than the sign-out below takes, so that the answer arrives when the student it was
    // meant for is gone.
    slow.delayMs = 1500;
    RequestFormPage* page = nullptr;
    if (sending) {
        page = openLoaded(u"7"_s);
        QVERIFY(page);
        fillIn(page, u"7"_s);
        m_stub.script(kApi, kPost, slow);
        QVERIFY(forms::pressSend(page));
        QTRY_COMPARE(posts(), 1);
    } else {
        m_stub.script(kApi, kFields, slow);
        QVERIFY(m_frame.openForm(u"7"_s));
        QTRY_COMPARE(m_stub.requestsTo(kApi, kFields).size(), 1);
    }
    // Confirms that the request is still out; without it the sign-out might come after the answer
    // and the test would show nothing.
    QVERIFY(formRequests().isLoading());

    // The student signs out; the next one finds the login screen.
    AppProvider::clearAllProviders();
    forms::signOutPreferences();
    // Takes away all the routes beneath, the form's page included, so the depth at the end is 1:
    // the login screen alone.
    m_frame.nav->pushNamedAndRemoveUntil(u"/login"_s, &platform::removeAllRoutes);
    // The log line is the sign that the late answer came in and was let go. Without this wait the
    // checks below would run before the answer arrives and pass for nothing. The limit of 5
    // seconds leaves room for the delay of 1.5.
    QTRY_VERIFY_WITH_TIMEOUT(
        !LogCapture::linesContaining({ sending ? u"answer dropped"_s : u"fields dropped"_s }).isEmpty(), 5000);

    QVERIFY(!formRequests().isLoading());
    QVERIFY(!formRequests().selectedForm());
    QVERIFY(formRequests().formFields().isEmpty());
    QVERIFY(!formRequests().currentPicture());
    auto& card = static_cast<NewCardRequestProvider&>(stateOf(u"7"_s));
    QVERIFY(onlyPlaceholders(card));
    QVERIFY(card.currentImage().isEmpty());
    QVERIFY(!card.isFormModified());
    QCOMPARE(m_frame.nav->depth(), 1);
    QVERIFY(!m_frame.overlay()); // no dialog of the previous student's form
}

void TstRequestForms::providersGoWhileWaiting_data()
{
    QTest::addColumn<QString>("formId");
    QTest::addColumn<bool>("sending"); // else: loading the fields
    for (const QString& id : { u"2"_s, u"6"_s, u"8"_s }) {
        QTest::addRow("%s, while the fields load", qPrintable(id)) << id << false;
        QTest::addRow("%s, while the form is sent", qPrintable(id)) << id << true;
    }
}

void TstRequestForms::providersGoWhileWaiting()
{
    // The page and then every provider go while the page waits (as when the program ends, or
    // between two tests): the request goes with its client, and those that waited for it (the
    // form's submission, the page's press) are released without touching anything that went.
    QFETCH(QString, formId);
    QFETCH(bool, sending);
    StubAnswer slow
        = StubAnswer::json(sending ? QJsonObject { { u"status"_s, 200 } } : forms::fieldsReply(m_stub, formId));
    slow.delayMs = 1500;
    if (sending) {
        RequestFormPage* page = openLoaded(formId);
        QVERIFY(page);
        fillIn(page, formId);
        m_stub.script(kApi, kPost, slow);
        QVERIFY(forms::pressSend(page));
        QTRY_COMPARE(posts(), 1);
        // The form's own submission is waiting too, not just the request, so both have to be
        // released when the providers go.
        QVERIFY(page->formState().isLoading());
    } else {
        m_stub.script(kApi, kFields, slow);
        QVERIFY(m_frame.openForm(formId));
        QTRY_COMPARE(m_stub.requestsTo(kApi, kFields).size(), 1);
    }
    QVERIFY(formRequests().isLoading());

    // The same order as in cleanup: first the page, then the providers. The new frame then gives
    // the released code a window in which a stray dialog would show.
    m_frame.close();
    forms::freshProviders();
    m_frame.open(kWindow);
    QCoreApplication::processEvents(); // those released by the flights that went resume now

    // The providers made afresh know nothing of it; no dialog of the form that went shows.
    QVERIFY(!formRequests().isLoading());
    QVERIFY(!stateOf(formId).isLoading());
    QVERIFY(onlyPlaceholders(stateOf(formId)));
    QVERIFY(!stateOf(formId).isFormModified());
    QVERIFY(!m_frame.overlay());
    // A send that was cut off must not be repeated by the new providers: the stub still has just
    // the one post.
    QCOMPARE(posts(), sending ? 1 : 0);
}

// Creates the QApplication that the widgets need and runs the slots. The .moc file has to be
// included after the class, because a class with Q_OBJECT in a .cpp file gets its generated code
// from there.
QTEST_MAIN(TstRequestForms)
#include "tst_request_forms.moc"
