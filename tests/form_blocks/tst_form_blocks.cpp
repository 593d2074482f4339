/*
 * Tests the student request forms, numbered 1, 2, 3, 6, 7 and 8, together with the file picker,
 * file dialogs, date box and attachment box that feed them. A table keyed by form id wraps the
 * setters of the concrete providers, so that one data-driven test can fill, validate, reset and
 * serialise different forms through their common base class. Requests go to a local backend stub
 * that holds its answers until a test releases them, which keeps a form in its sending state while
 * it is examined. The tests share one temporary folder, the stub, the log capture and the provider
 * registry, so initTestCase must have run first, and a test that starts a send must also see its
 * answer dropped before it ends.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QFileDialog>
#include <QImageReader>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <QCoroTask>

#include <functional>
#include <memory>

#include "app/providers/app_provider.h"
#include "app/providers/form_requests/form_request_provider.h"
#include "app/providers/form_requests/batch_change_provider.h"
#include "app/providers/form_requests/campus_change_provider.h"
#include "app/providers/form_requests/file_picker_provider.h"
#include "app/providers/form_requests/inquiry_form_provider.h"
#include "app/providers/form_requests/leave_request_provider.h"
#include "app/providers/form_requests/meeting_counseling_provider.h"
#include "app/providers/form_requests/new_card_request_provider.h"
#include "backend_stub.h"
#include "core/data/preference_keys.h"
#include "form_blocks_support.h"
#include "log_capture.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/date_picker_dialog.h"
#include "presentation/screens/dashboard/pages/requests/widgets/attachment_field.h"
#include "presentation/screens/dashboard/pages/requests/widgets/date_picker_box.h"

using namespace Qt::StringLiterals;
using formtest::copyPathFor;
using formtest::pickNow;
using formtest::uniqueName;

namespace {

// ---- The six forms, driven through their own setters -------------------------------------

struct FormCase {
    // Makes a fresh form and hands it over as its base class; the caller owns it.
    std::function<std::unique_ptr<RequestFormState>()> make;
    // The selection setter of each list, in list order.
    QList<std::function<void(RequestFormState&, const QString&)>> choose;
    // Takes the lists in the order of optionLists(). The lambdas index o[0], and o[1] for forms 1
    // and 8, without a size check, so the argument needs one entry for each list of the form.
    std::function<void(RequestFormState&, const QList<FormOptions>&)> setOptions;
    // Left empty for forms 1, 2 and 6. Calling an empty std::function throws, so callers ask
    // hasAttachment() first or run with forms 3, 7 and 8 alone.
    std::function<void(RequestFormState&, const QMap<QString, QString>&)> setCompulsory; // attachment forms
};

// The cast is to a reference, so a form that does not match its table entry throws std::bad_cast
// instead of running a setter on the wrong object.
template <class T> T& as(RequestFormState& form)
{
    return dynamic_cast<T&>(form);
}

// The table is built on the first call and lives to the end of the program, so the returned
// reference stays valid across tests. The id has to be one of the six keys: the iterator is
// dereferenced without a check for a missing entry.
const FormCase& formCase(const QString& id)
{
    static const QHash<QString, FormCase> cases {
        { u"1"_s,
            { [] { return std::make_unique<CampusChangeProvider>(); },
                { [](RequestFormState& f, const QString& n) { as<CampusChangeProvider>(f).setSelectedCampus(n); },
                    [](RequestFormState& f, const QString& n) { as<CampusChangeProvider>(f).setSelectedSection(n); } },
                [](RequestFormState& f, const QList<FormOptions>& o) {
                    as<CampusChangeProvider>(f).setDropdownOptions(o[0], o[1]);
                },
                {} } },
        { u"2"_s,
            { [] { return std::make_unique<BatchChangeProvider>(); },
                { [](RequestFormState& f, const QString& n) { as<BatchChangeProvider>(f).setSelectedSection(n); } },
                [](RequestFormState& f, const QList<FormOptions>& o) {
                    as<BatchChangeProvider>(f).setDropdownOptions(o[0]);
                },
                {} } },
        { u"3"_s,
            { [] { return std::make_unique<LeaveRequestProvider>(); },
                { [](RequestFormState& f, const QString& n) { as<LeaveRequestProvider>(f).setSelectedLeaveType(n); } },
                [](RequestFormState& f, const QList<FormOptions>& o) {
                    as<LeaveRequestProvider>(f).setDropdownOptions(o[0]);
                },
                [](RequestFormState& f, const QMap<QString, QString>& m) {
                    as<LeaveRequestProvider>(f).setLeaveTypeCompulsoryMap(m);
                } } },
        { u"6"_s,
            { [] { return std::make_unique<MeetingCounselingProvider>(); },
                { [](RequestFormState& f, const QString& n) {
                    as<MeetingCounselingProvider>(f).setSelectedDepartment(n);
                } },
                [](RequestFormState& f, const QList<FormOptions>& o) {
                    as<MeetingCounselingProvider>(f).setDropdownOptions(o[0]);
                },
                {} } },
        { u"7"_s,
            { [] { return std::make_unique<NewCardRequestProvider>(); }, { [](RequestFormState& f, const QString& n) {
                 as<NewCardRequestProvider>(f).setSelectedReasonType(n);
             } },
                [](RequestFormState& f, const QList<FormOptions>& o) {
                    as<NewCardRequestProvider>(f).setDropdownOptions(o[0]);
                },
                [](RequestFormState& f, const QMap<QString, QString>& m) {
                    as<NewCardRequestProvider>(f).setReasonTypeCompulsoryMap(m);
                } } },
        { u"8"_s,
            { [] { return std::make_unique<InquiryFormProvider>(); },
                { [](RequestFormState& f, const QString& n) { as<InquiryFormProvider>(f).setSelectedDepartment(n); },
                    [](RequestFormState& f, const QString& n) {
                        as<InquiryFormProvider>(f).setSelectedInquiryType(n);
                    } },
                [](RequestFormState& f, const QList<FormOptions>& o) {
                    as<InquiryFormProvider>(f).setDropdownOptions(o[0], o[1]);
                },
                [](RequestFormState& f, const QMap<QString, QString>& m) {
                    as<InquiryFormProvider>(f).setInquiryTypeCompulsoryMap(m);
                } } },
    };
    return cases.find(id).value();
}

// Where the form's type list (the one that decides on the attachment) is among its lists.
int typeListOf(const RequestFormState& form)
{
    for (int i = 0; i < int(form.optionLists().size()); ++i)
        if (form.optionLists().at(i).id() == form.shape().attachmentList)
            return i;
    // Means that none of the lists decides on an attachment. Callers use the result as an index,
    // so they establish beforehand that the form has an attachment.
    return -1;
}

// Offering an option and choosing it both go through this function, so the names agree to the
// letter: optionName(1, "B") is "Name 1 B". A setter ignores a name that is not offered, so a
// difference would leave the placeholder selected without any error.
QString optionName(int list, const QString& which)
{
    return u"Name %1 %2"_s.arg(list).arg(which);
}

// Each list: its placeholder, then "Name <list> A" and "Name <list> B" with keys "k<list>a" and
// "k<list>b".
void giveOptions(RequestFormState& form, const FormCase& c)
{
    // Each entry is a key followed by a name. The placeholder has an empty key and comes first,
    // which makes three entries a list, the number resetFields() checks for afterwards.
    QList<FormOptions> lists;
    for (int i = 0; i < int(form.optionLists().size()); ++i)
        lists << FormOptions { { QString(), form.optionLists().at(i).placeholder() },
            { u"k%1a"_s.arg(i), optionName(i, u"A"_s) }, { u"k%1b"_s.arg(i), optionName(i, u"B"_s) } };
    // The lists are collected first and passed in one call, because forms 1 and 8 take both of
    // theirs through a single setter.
    c.setOptions(form, lists);
}

// Needs giveOptions() on the same form beforehand, since names that are not offered select
// nothing. It also relies on c.choose having its setters in the order of optionLists().
void chooseAll(RequestFormState& form, const FormCase& c, const QString& which)
{
    for (int i = 0; i < int(form.optionLists().size()); ++i)
        c.choose[i](form, optionName(i, which));
}

// The text controller and the stored reason are set separately, as two steps. resetFields() uses
// the controller alone to get text that the form has not been told about.
void typeReason(RequestFormState& form, const QString& text)
{
    form.reasonController().setText(text);
    form.setReason(text);
}

// Midnight in local time, so two such days can lie 23 or 25 hours apart where the clocks change;
// the leave tests depend on that.
QDateTime day(int year, int month, int d)
{
    return QDateTime(QDate(year, month, d), QTime(0, 0));
}

// The hints a form shows, by name.
QStringList flagsOf(const RequestFormState& form)
{
    // The flags come out in a fixed order: lists by index, reason, attachment, date. The tests
    // compare whole string lists, so expected values must follow the same order, as in "list 0",
    // "reason", "date" for an empty leave form.
    QStringList flags;
    for (int i = 0; i < int(form.optionLists().size()); ++i)
        if (form.optionLists().at(i).hasError())
            flags << u"list %1"_s.arg(i);
    if (form.reasonError())
        flags << u"reason"_s;
    if (form.attachmentError())
        flags << u"attachment"_s;
    if (form.dateError())
        flags << u"date"_s;
    return flags;
}

// The request map as "name=value", a file part as "name=file:<file name>:<bytes>".
QStringList entriesOf(const ApiFields& fields)
{
    // The entries keep the order of the request fields, so a comparison with an expected list
    // checks the order of the fields as well as their values.
    QStringList entries;
    for (const auto& [name, value] : fields) {
        // A null result marks a text value. File bytes are read as Latin-1, which turns each byte
        // into one character and loses nothing.
        if (const ApiFile* file = value.file())
            entries << u"%1=file:%2:%3"_s.arg(name, file->fileName, QString::fromLatin1(file->bytes));
        else
            entries << name + u'=' + value.text();
    }
    return entries;
}

// Runs the event loop until the coroutine has finished, so a test can treat it as a plain call. An
// empty result means that the form refused to build a request.
std::optional<ApiFields> formDataOf(RequestFormState& form, const FormArguments& arguments, FilePickerProvider& picker)
{
    return QCoro::waitFor(form.createFormData(arguments, &picker));
}

QImage imageAt(const QString& path)
{
    QImageReader reader(path);
    // Pixels are returned as they are stored, without applying an orientation tag. Otherwise a
    // copy that was still sideways but carried the tag would look upright to the test.
    reader.setAutoTransform(false);
    return reader.read();
}

// A navigator showing one blank page of `size`, for dialogs to open over.
std::unique_ptr<platform::Navigator> navigatorWithPage(QSize size, QWidget** page)
{
    auto nav = std::make_unique<platform::Navigator>();
    nav->resize(size);
    // The builder writes the page it creates through the caller's pointer, so that variable must
    // still exist when the route is built. Both callers use it as the parent of a DatePickerBox as
    // soon as this function returns.
    nav->push(std::make_unique<platform::Route>([page] {
        *page = new QWidget;
        return *page;
    })); // ends when the page is popped; not awaited
    nav->show();
    return nav;
}

// The file dialog Qt opened for the service, once it is shown.
QFileDialog* openDialog()
{
    // The visibility check leaves out a dialog that has been closed but not yet deleted, so a null
    // result can serve as the sign that the dialog has gone.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// What the dialog's file list shows (and lets the student choose).
QStringList listedFiles(QFileDialog* dialog)
{
    QStringList names;
    // This is the object name of the file list inside Qt's own dialog. If no such child is found
    // the result is empty, and the test that waits for two files fails by timeout instead of
    // crashing.
    auto* view = dialog->findChild<QAbstractItemView*>(u"listView"_s);
    if (!view || !view->model())
        return names;
    // The view's root is the folder on display, so the rows counted below it are that folder's
    // entries and not those of the whole file system.
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row) {
        const QModelIndex index = view->model()->index(row, 0, root);
        // A row that is shown but disabled cannot be chosen, so it does not count as offered.
        if (index.flags() & Qt::ItemIsEnabled)
            names << index.data().toString();
    }
    return names;
}

}

// QTest runs the private slots in the order of their declaration, initTestCase() first, and calls
// a slot ending in _data to supply the rows for its namesake. The logout test stands last and
// clears all providers of the shared registry. The two helpers below are outside the slots section
// so that they are not run as tests.
class TstFormBlocks final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void pick_data();
    void pick();
    void reencodedCopyIsUpright();
    void latestPickWins();
    void sameNameFromTwoFoldersKeepsTheLatest();
    void onlyOwnCopiesAreDeleted();

    void dialogService_data();
    void dialogService();

    void selectionSetters();
    void attachmentRule_data();
    void attachmentRule();
    void validateFields_data();
    void validateFields();
    void isFormModified_data();
    void isFormModified();
    void resetFields_data();
    void resetFields();
    void createFormData_data();
    void createFormData();
    void unreadableAttachmentSendsNothing();
    void pictureGoesAsItsCopy_data();
    void pictureGoesAsItsCopy();

    void dates_data();
    void dates();
    void calendarOffersTodayToDay120();
    void dateBoxShowsAndHandsOverTheDay();
    void attachmentBoxFollowsThePicker();

    void logoutLeavesNothingOfTheStudent();

private:
    // Starts a submission of `form` for `page` whose answer the backend stub sends 1.5 s after the
    // request came: the form is sending while the test looks at it.
    void startSlowSubmission(RequestFormState& form, QWidget& page);
    // Waits until `count` answers came to sends that a logout had forgotten, and were dropped.
    void waitUntilDropped(int count);

    // Holds the files that tests pick and is removed together with the test object. The tests
    // write into the same folder, so names go through uniqueName(), which they expect to give the
    // same result for the same input: createFormData() and its data function each call it for
    // "sent.pdf" and must agree.
    QTemporaryDir m_files;
    // Requests and held answers pile up here across tests. A test that leaves an answer held would
    // upset the count in the next call of waitUntilDropped().
    BackendStub m_stub;
};

// The steps depend on each other: the stub has to listen before its address can be exported, and
// both the address and the signed-in session have to be in place before a test submits a form.
void TstFormBlocks::initTestCase()
{
    QVERIFY(m_files.isValid());
    // Re-encoded picture copies are written to this folder, so the picking tests cannot work
    // without it.
    QVERIFY(!platform::privateTempDir().isEmpty());
    platform::ScreenUtil::init(QSizeF(1280, 720));
    platform::MediaQuery::set({ QSizeF(1280, 689), 0.4, 1.0 });
    // Without transitions a page or dialog is there, or gone, as soon as it is pushed or popped;
    // several tests look for a date dialog directly after opening it.
    platform::Navigator::setAnimationsEnabled(false);
    QVERIFY(m_stub.listenLocal() != 0);
    qputenv("VELMORA_BASE_URL", m_stub.apiBase().toUtf8());
    // Sends stay on their way until a test lets their answers go.
    m_stub.script(u"vle_apis.php"_s, u"post_form_data"_s, held(StubAnswer::json(QJsonObject { { u"status"_s, 200 } })));
    // Capturing starts before the first submission because waitUntilDropped() counts log lines.
    // The filter rule that follows turns on the debug output of the request category, where those
    // lines would otherwise be missing.
    LogCapture::install();
    QLoggingCategory::setFilterRules(u"velmora.forms.request.debug=true"_s);
    // Signed in, so that a submission goes out.
    auto& prefs = platform::PreferenceStore::instance();
    prefs.setString(PreferenceKeys::loginResponse, u"{\"status\":200,\"student_id\":\"10452\",\"token\":\"tok\"}"_s);
    prefs.setString(PreferenceKeys::authToken, u"tok"_s);
}

// The answer is held by the stub, not timed, so the form goes on sending until waitUntilDropped()
// releases it. Loading is checked directly after submit() and again once the request has arrived.
// A failed check returns from this helper but not from its caller, so callers have to look at
// QTest::currentTestFailed().
void TstFormBlocks::startSlowSubmission(RequestFormState& form, QWidget& page)
{
    // The stub remembers requests from earlier tests, so success is measured as one more than
    // before and not as a fixed number.
    const qsizetype before = m_stub.requestsTo(u"vle_apis.php"_s, u"post_form_data"_s).size();
    // No picker is passed, even for forms that take an attachment; the request still goes out,
    // which the count below confirms.
    form.submit(&page, FormArguments { form.shape().formId, u"Form"_s }, nullptr);
    QVERIFY(form.isLoading());
    QTRY_COMPARE(m_stub.requestsTo(u"vle_apis.php"_s, u"post_form_data"_s).size(), before + 1);
    QVERIFY(form.isLoading());
}

// Releases the held answers, which must be exactly as many as expected, then waits up to ten
// seconds for the same number of log lines. The sends must have been forgotten by then, and the
// caller must have cleared the log before starting them, or older lines would be counted too.
void TstFormBlocks::waitUntilDropped(int count)
{
    QCOMPARE(m_stub.releaseHeld(), count);
    QTRY_COMPARE_WITH_TIMEOUT(LogCapture::linesContaining({ u"answer dropped"_s }).size(), count, 10000);
}

// ---- Picking -----------------------------------------------------------------------------

void TstFormBlocks::pick_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("content"); // "bytes <n>", "png <w>x<h>", "jpg <w>x<h>", "text <t>"
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("selected"); // the selected file's name; "earlier" for the one before
    QTest::addColumn<bool>("reencoded");
    QTest::addColumn<QString>("error"); // a message, or its beginning followed by "…"

    // The limit is inclusive: 2 * 1024 * 1024 = 2,097,152 bytes still pass, and the next row adds
    // a single byte and is refused.
    QTest::newRow("2,097,152 bytes pass")
        << u"limit.pdf"_s << u"bytes 2097152"_s << false << u"limit.pdf"_s << false << QString();
    QTest::newRow("2,097,153 bytes are refused")
        << u"over.pdf"_s << u"bytes 2097153"_s << false << u"earlier"_s << false << u"File size exceeds 2 MB."_s;
    QTest::newRow("JPG in capitals is re-encoded")
        << u"PHOTO.JPG"_s << u"jpg 640x480"_s << false << u"PHOTO.JPG"_s << true << QString();
    // The content is converted but the name is not, so the copy is a JPEG file whose name still
    // ends in .png.
    QTest::newRow("PNG becomes a JPEG under its own name")
        << u"small.png"_s << u"png 600x400"_s << false << u"small.png"_s << true << QString();
    QTest::newRow("HEIC in capitals is kept as picked")
        << u"SCAN.HEIC"_s << u"bytes 1000"_s << false << u"SCAN.HEIC"_s << false << QString();
    QTest::newRow("a page document is kept as picked")
        << u"notes.page"_s << u"bytes 1000"_s << false << u"notes.page"_s << false << QString();
    // Nothing is written for this row. The file name and content are empty, and the picker is
    // given a cancelled dialog; the message appears although the earlier file stays selected.
    QTest::newRow("cancel keeps the file")
        << QString() << QString() << true << u"earlier"_s << false << u"No file was selected."_s;
    // The suffix promises a picture but the content is plain text, so decoding fails. The rest of
    // the message is left open: the closing "…" tells pick() to compare just the beginning.
    QTest::newRow("a picture that does not decode")
        << u"broken.png"_s << u"text not a picture"_s << false << u"earlier"_s << false << u"Unexpected error: …"_s;
}

// Makes two picks on one picker. The first puts a known file in place, the second is the one under
// test, and the outcome is either that the new file took over or that the first one is still
// selected together with an error message.
void TstFormBlocks::pick()
{
    QFETCH(QString, fileName);
    QFETCH(QString, content);
    QFETCH(bool, cancel);
    QFETCH(QString, selected);
    QFETCH(bool, reencoded);
    QFETCH(QString, error);

    // The picker is never handed this object; while it exists it answers the file dialogs that the
    // picker asks for. It is created before the picker and therefore outlives it.
    platform::FileDialogTestDouble dialogs;
    FilePickerProvider picker;
    // Something picked before, which every failure must leave selected.
    const QString earlier = m_files.filePath(uniqueName(u"earlier.pdf"_s));
    QVERIFY(formtest::writeBytes(earlier, 10));
    pickNow(picker, dialogs, earlier, formtest::kInquiryTypes);
    QCOMPARE(picker.selectedFilePath(), std::optional<QString>(earlier));

    const QString name = uniqueName(fileName);
    const QString path = m_files.filePath(name);
    // The first word selects how the file is made. Empty content splits into one empty word, which
    // matches no branch below, so the cancel row creates no file.
    const QStringList words = content.split(u' ');
    if (words.value(0) == u"bytes") {
        QVERIFY(formtest::writeBytes(path, words.value(1).toLongLong()));
    } else if (words.value(0) == u"png" || words.value(0) == u"jpg") {
        const QStringList wh = words.value(1).split(u'x');
        const QImage image = formtest::twoTone(QSize(wh[0].toInt(), wh[1].toInt()), Qt::red, Qt::blue);
        QVERIFY(formtest::writeImage(path, image, words[0] == u"png" ? "png" : "jpeg"));
    } else if (words.value(0) == u"text") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Drops the five characters of "text " and writes the remainder, here "not a picture".
        file.write(content.mid(5).toUtf8());
    }

    int notified = 0;
    // Connected after the first pick, so that its notifications are not counted.
    connect(&picker, &platform::ChangeNotifier::changed, this, [&notified] { ++notified; });
    pickNow(picker, dialogs, cancel ? std::nullopt : std::optional<QString>(path), formtest::kInquiryTypes);

    // One request comes from the earlier pick and one from the pick under test.
    QCOMPARE(dialogs.requests().size(), 2);
    QCOMPARE(dialogs.requests().last().kind, platform::FileDialogTestDouble::Kind::Open);
    QCOMPARE(dialogs.requests().last().options.extensions, formtest::kInquiryTypes);
    // This holds for failures too: the error message changes even when the selected file does not,
    // and the widgets have to hear about it.
    QVERIFY(notified > 0);
    // chopped(1) removes the "…" mark, and the remaining text must be how the message begins.
    if (error.endsWith(u'…'))
        QVERIFY2(picker.errorMessage().startsWith(error.chopped(1)), qPrintable(picker.errorMessage()));
    else
        QCOMPARE(picker.errorMessage(), error);

    QVERIFY(picker.selectedFile());
    const PickedFile& file = *picker.selectedFile();
    if (selected == u"earlier") {
        QCOMPARE(file.path, earlier);
        return;
    }
    QCOMPARE(file.name, name);
    // A file that is not re-encoded is attached from where it lies, so the path and size are those
    // of the picked file and no copy is involved.
    if (!reencoded) {
        QCOMPARE(file.path, path);
        QCOMPARE(file.size, QFileInfo(path).size());
        return;
    }
    // The copy: a 1200 by 800 JPEG in the private folder, named like the picked file.
    QCOMPARE(file.path, copyPathFor(name));
    // The reported size has to be that of the copy, because the copy is what a send reads, not the
    // picked picture.
    QCOMPARE(QFileInfo(file.path).size(), file.size);
    // What a send reads from the path: the copy's JPEG bytes.
    QFile sent(file.path);
    QVERIFY(sent.open(QIODevice::ReadOnly));
    const QByteArray bytes = sent.readAll();
    QCOMPARE(bytes.size(), file.size);
    // FF D8 is the marker that starts a JPEG stream. It is checked on the raw bytes because the
    // file name may say .png.
    QCOMPARE(bytes.left(2), QByteArray("\xFF\xD8"));
    // The reader examines the content as well as the suffix, so it reports "jpeg" even for the
    // copy named small.png.
    QImageReader copy(file.path);
    QCOMPARE(copy.format(), QByteArray("jpeg"));
    // The size is the same for a 640x480 and a 600x400 source, so the copy does not keep the
    // proportions of the picture.
    QCOMPARE(copy.size(), QSize(1200, 800));
    QVERIFY(QFileInfo::exists(path)); // the picked file itself is untouched
    // Removes the copy from the private folder, which outlives this test.
    picker.removeFile();
}

void TstFormBlocks::reencodedCopyIsUpright()
{
    // A camera's portrait photo: stored sideways with an orientation tag saying "turn it".
    platform::FileDialogTestDouble dialogs;
    FilePickerProvider picker;
    const QString path = m_files.filePath(uniqueName(u"portrait.jpg"_s));
    // Stored as 600x400 with the red half on top. The tag written with it asks viewers to turn the
    // picture a quarter clockwise.
    const QImage stored = formtest::twoTone(QSize(600, 400), Qt::red, Qt::blue);
    QVERIFY(formtest::writeImage(path, stored, "jpeg", QImageIOHandler::TransformationRotate90));

    pickNow(picker, dialogs, path, formtest::kInquiryTypes);
    QVERIFY(picker.selectedFile());
    const QImage copy = imageAt(picker.selectedFile()->path);
    // Turned upright the picture would be 400x600, yet the copy has the same fixed size as for
    // other pictures.
    QCOMPARE(copy.size(), QSize(1200, 800));
    // Turned a quarter clockwise, the red upper half is on the right.
    const QColor left = copy.pixelColor(200, 400);
    // The halves meet at x = 600, so x = 200 and x = 1000 lie well inside them. Had the tag been
    // ignored, the colours would meet along y = 400 instead, and the two samples could not differ
    // like this.
    const QColor right = copy.pixelColor(1000, 400);
    // JPEG is lossy, so the test asks for clearly blue and clearly red within margins and not for
    // exact colours.
    QVERIFY2(left.blue() > 150 && left.red() < 100, qPrintable(left.name()));
    QVERIFY2(right.red() > 150 && right.blue() < 100, qPrintable(right.name()));
    picker.removeFile();
}

void TstFormBlocks::latestPickWins()
{
    // The first pick is a big picture still being re-encoded when the second, a document, is
    // chosen: the document stays selected and the picture's copy is never written.
    platform::FileDialogTestDouble dialogs;
    FilePickerProvider picker;
    const QString photoName = uniqueName(u"slow.png"_s);
    const QString photo = m_files.filePath(photoName);
    // The large size makes the re-encode slow enough for the second pick to overtake it.
    QVERIFY(formtest::writeImage(photo, formtest::twoTone(QSize(3000, 2000), Qt::green, Qt::yellow), "png"));
    const QString document = m_files.filePath(uniqueName(u"fast.pdf"_s));
    QVERIFY(formtest::writeBytes(document, 100));

    dialogs.answerPath(photo);
    // The coroutine starts running at once and returns here when it first has to wait, so the
    // dialog has already been answered with the photo when the next pick begins.
    QCoro::Task<> first = picker.pickFile(formtest::kInquiryTypes);
    QVERIFY(!first.isReady()); // waiting for its copy
    pickNow(picker, dialogs, document, formtest::kInquiryTypes);
    QCOMPARE(picker.selectedFilePath(), std::optional<QString>(document));

    // The overtaken pick has to run to its end before the checks below. Otherwise a late result
    // that replaced the document could go unnoticed.
    QCoro::waitFor(first);
    QCOMPARE(picker.selectedFilePath(), std::optional<QString>(document));
    // Being overtaken is not a failure, so the dropped pick must not leave a message.
    QCOMPARE(picker.errorMessage(), QString());
    QVERIFY(!QFileInfo::exists(copyPathFor(photoName)));
}

void TstFormBlocks::sameNameFromTwoFoldersKeepsTheLatest()
{
    // Two different pictures of one name: whichever re-encode ends first, the copy on disk (what
    // is sent) is the later pick's picture.
    platform::FileDialogTestDouble dialogs;
    FilePickerProvider picker;
    const QString name = uniqueName(u"card.png"_s);
    // Two files of one name need two folders. Their copies, however, share a single path in the
    // private folder, and that clash is what this test is about.
    QDir(m_files.path()).mkpath(u"a"_s);
    QDir(m_files.path()).mkpath(u"b"_s);
    const QString red = m_files.filePath(u"a/"_s + name);
    const QString blue = m_files.filePath(u"b/"_s + name);
    // The first picture has 3,840,000 pixels and the second 240,000, sixteen times fewer. The
    // first re-encode is therefore likely to end last, when it could overwrite the newer copy.
    QVERIFY(formtest::writeImage(red, formtest::twoTone(QSize(2400, 1600), Qt::red, Qt::red), "png"));
    QVERIFY(formtest::writeImage(blue, formtest::twoTone(QSize(600, 400), Qt::blue, Qt::blue), "png"));

    // Answers are handed out in the order they were queued: the first pickFile() gets the red
    // picture and the second the blue one.
    dialogs.answerPath(red);
    dialogs.answerPath(blue);
    QCoro::Task<> first = picker.pickFile(formtest::kInquiryTypes);
    QCoro::Task<> second = picker.pickFile(formtest::kInquiryTypes);
    // Both picks must have ended before the copy is examined, since either of them could still
    // write to it.
    QCoro::waitFor(first);
    QCoro::waitFor(second);

    QVERIFY(picker.selectedFile());
    QCOMPARE(picker.selectedFile()->path, copyPathFor(name));
    // The centre of the 1200x800 copy. Both sources have a single colour, so one sample tells
    // which picture is on disk.
    const QColor shown = imageAt(copyPathFor(name)).pixelColor(600, 400);
    QVERIFY2(shown.blue() > 150 && shown.red() < 100, qPrintable(shown.name()));
    // Picking the same picture again overwrites the same copy.
    pickNow(picker, dialogs, blue, formtest::kInquiryTypes);
    QCOMPARE(picker.selectedFile()->path, copyPathFor(name));
    picker.removeFile();
    // Three picks shared one path, so a single removal leaves nothing of this name behind.
    QVERIFY(!QFileInfo::exists(copyPathFor(name)));
}

// Takes a picture and a document through replacing, removing and a failed pick. The rule is that
// the picker deletes the copies it made in the private folder and leaves the student's own files
// alone, even when one of those is the selected file.
void TstFormBlocks::onlyOwnCopiesAreDeleted()
{
    platform::FileDialogTestDouble dialogs;
    FilePickerProvider picker;
    const QString pictureName = uniqueName(u"own.png"_s);
    const QString picture = m_files.filePath(pictureName);
    QVERIFY(formtest::writeImage(picture, formtest::twoTone(QSize(60, 40), Qt::red, Qt::blue), "png"));
    const QString document = m_files.filePath(uniqueName(u"keep.pdf"_s));
    QVERIFY(formtest::writeBytes(document, 50));

    // A copy replaced by a document: the copy goes, the picture stays.
    pickNow(picker, dialogs, picture, formtest::kInquiryTypes);
    QVERIFY(QFileInfo::exists(copyPathFor(pictureName)));
    // The document needs no copy of its own, so the copy of the picture has to go because it is
    // replaced, not because it is overwritten.
    pickNow(picker, dialogs, document, formtest::kInquiryTypes);
    QVERIFY(!QFileInfo::exists(copyPathFor(pictureName)));
    QVERIFY(QFileInfo::exists(picture));
    // A document attached as picked is never deleted.
    picker.removeFile();
    QVERIFY(!picker.selectedFile());
    QVERIFY(QFileInfo::exists(document));
    // A failed pick after a copy keeps the copy it shows.
    pickNow(picker, dialogs, picture, formtest::kInquiryTypes);
    // An empty answer stands for a cancelled dialog. The picture remains selected, so deleting its
    // copy now would leave the selection pointing at a missing file.
    pickNow(picker, dialogs, std::nullopt, formtest::kInquiryTypes);
    QVERIFY(QFileInfo::exists(copyPathFor(pictureName)));
    picker.removeFile();
    QVERIFY(!QFileInfo::exists(copyPathFor(pictureName)));
}

// ---- The file dialog service over Qt's own dialog -----------------------------------------

void TstFormBlocks::dialogService_data()
{
    QTest::addColumn<QString>("how"); // "choose", "cancel", "close", "save"
    QTest::newRow("a file chosen") << u"choose"_s;
    QTest::newRow("cancelled") << u"cancel"_s;
    QTest::newRow("dialog gone with its window") << u"close"_s;
    QTest::newRow("save under the proposed name") << u"save"_s;
}

// Runs the service against a real QFileDialog and ends it in four ways. Choosing and saving must
// yield a path; cancelling and destroying the dialog must both finish the task with an empty
// result instead of leaving it waiting.
void TstFormBlocks::dialogService()
{
    QFETCH(QString, how);
    // A folder of its own instead of m_files, because the test counts what the dialog lists and
    // files of other tests would be in the way.
    QTemporaryDir folder;
    QVERIFY(formtest::writeBytes(folder.filePath(u"PHOTO.JPG"_s), 10));
    QVERIFY(formtest::writeBytes(folder.filePath(u"photo.Jpeg"_s), 10));
    QVERIFY(formtest::writeBytes(folder.filePath(u"other.txt"_s), 10));

    platform::FileDialogOptions options;
    options.directory = folder.path();
    // The extensions are given in lower case while the files are named .JPG and .Jpeg, which shows
    // that matching ignores case.
    options.extensions = how == u"save" ? QStringList { u"pdf"_s } : QStringList { u"jpg"_s, u"jpeg"_s };
    options.suggestedName = u"resume.pdf"_s;
    QCoro::Task<std::optional<QString>> asked = how == u"save" ? platform::FileDialog::saveFile(nullptr, options)
                                                               : platform::FileDialog::openFile(nullptr, options);
    // The dialog is looked for repeatedly while the event loop runs, since it need not be visible
    // when the call returns.
    QTRY_VERIFY(openDialog());
    QFileDialog* dialog = openDialog();
    QVERIFY(!asked.isReady()); // the event loop runs while the dialog is open

    std::optional<QString> expected;
    if (how == u"choose") {
        // Types match in any letter case; other types are not offered.
        QTRY_COMPARE(listedFiles(dialog).size(), 2);
        // Qt fills the file list in the background, so the names are read after the wait above.
        // They are compared as sets because the sort order does not matter here.
        const QStringList listed = listedFiles(dialog);
        QCOMPARE(QSet<QString>(listed.begin(), listed.end()), (QSet<QString> { u"PHOTO.JPG"_s, u"photo.Jpeg"_s }));
        auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
        QVERIFY(name);
        name->setText(u"PHOTO.JPG"_s); // as typed
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides it
        expected = folder.filePath(u"PHOTO.JPG"_s);
    } else if (how == u"cancel") {
        dialog->reject();
    } else if (how == u"close") {
        // Does what a closing parent window would do. The task must notice that its dialog has
        // been destroyed, or whoever awaits it would hang.
        delete dialog;
    } else {
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides it
        // Nothing was typed, so the answer has to be the suggested name inside the chosen
        // directory.
        expected = folder.filePath(u"resume.pdf"_s);
    }
    QTRY_VERIFY(asked.isReady());
    const std::optional<QString> answer = QCoro::waitFor(asked);
    // Compared first so that the answer is known to hold a value before it is dereferenced below.
    QCOMPARE(answer.has_value(), expected.has_value());
    if (expected)
        QCOMPARE(QFileInfo(*answer).absoluteFilePath(), QFileInfo(*expected).absoluteFilePath());
    QTRY_VERIFY(!openDialog());
}

// ---- The per-form providers ----------------------------------------------------------------

void TstFormBlocks::selectionSetters()
{
    InquiryFormProvider form;
    int notified = 0;
    connect(&form, &platform::ChangeNotifier::changed, this, [&notified] { ++notified; });
    // "Finance" is offered twice, under d1 and d2. Selection goes by name, so the second key
    // cannot be reached through the setter.
    form.setDropdownOptions(
        { { QString(), u"Select department"_s }, { u"d1"_s, u"Finance"_s }, { u"d2"_s, u"Finance"_s } },
        { { QString(), u"Select inquiry type"_s }, { u"i1"_s, u"Fees"_s } });
    // Two options of one name: the first one's key is stored.
    form.setSelectedDepartment(u"Finance"_s);
    QCOMPARE(form.department().selectedName(), u"Finance"_s);
    QCOMPARE(form.department().selectedKey(), u"d1"_s);
    // A name that is not offered changes nothing and tells nobody.
    const int before = notified;
    // An unknown name is ignored, not treated as a reset: the key stays d1 and no listener is
    // called.
    form.setSelectedDepartment(u"Library"_s);
    QCOMPARE(form.department().selectedKey(), u"d1"_s);
    QCOMPARE(notified, before);
    // New lists leave the choice as it was.
    form.setDropdownOptions({ { QString(), u"Select department"_s } }, { { QString(), u"Select inquiry type"_s } });
    // The new list holds nothing but the placeholder, so the selected name is no longer on offer;
    // the form still keeps the name and its key.
    QCOMPARE(form.department().selectedName(), u"Finance"_s);
    QCOMPARE(form.department().selectedKey(), u"d1"_s);

    // The campus form takes its first key separately, as the field load hands it over.
    CampusChangeProvider campus;
    // Sets the key without a name, so the shown name remains the placeholder until a campus is
    // chosen.
    campus.setSelectedKeyCampus(u"c9"_s);
    QCOMPARE(campus.campus().selectedKey(), u"c9"_s);
    QCOMPARE(campus.campus().selectedName(), u"Select campus"_s);
}

void TstFormBlocks::attachmentRule_data()
{
    QTest::addColumn<QString>("formId");
    QTest::addColumn<QString>("entry"); // the compulsory entry of "Name <list> B"; "none": no entry
    QTest::addColumn<bool>("required");
    // Three forms with four rows each. Exactly "1" makes the file compulsory; other text such as
    // "yes" counts as no, and so does a missing entry.
    for (const QString& id : { u"3"_s, u"7"_s, u"8"_s }) {
        QTest::addRow("%s: \"1\" requires a file", qPrintable(id)) << id << u"1"_s << true;
        QTest::addRow("%s: \"0\" does not", qPrintable(id)) << id << u"0"_s << false;
        QTest::addRow("%s: other text does not", qPrintable(id)) << id << u"yes"_s << false;
        QTest::addRow("%s: no entry does not", qPrintable(id)) << id << u"none"_s << false;
    }
}

// Chooses option B, whose entry comes from the row, then the placeholder, then option A, and
// checks the rule after each step. Options have to be given first, or the choices would not take
// effect.
void TstFormBlocks::attachmentRule()
{
    QFETCH(QString, formId);
    QFETCH(QString, entry);
    QFETCH(bool, required);
    const FormCase& c = formCase(formId);
    std::unique_ptr<RequestFormState> form = c.make();
    const RequestFormState& attachments = *form;
    giveOptions(*form, c);
    const int list = typeListOf(*form);
    // Option A is compulsory in each row. The last check can therefore expect true whatever the
    // row says about B.
    QMap<QString, QString> compulsory { { optionName(list, u"A"_s), u"1"_s } };
    if (entry != u"none")
        compulsory.insert(optionName(list, u"B"_s), entry);
    c.setCompulsory(*form, compulsory);

    c.choose[list](*form, optionName(list, u"B"_s));
    QCOMPARE(attachments.attachmentRequired(), required);
    // Back on the placeholder: the placeholder's own entry decides, and there is none.
    c.choose[list](*form, form->optionLists().at(list).placeholder());
    QCOMPARE(attachments.attachmentRequired(), false);
    // Only the type list decides (the inquiry form's department does not).
    c.choose[list](*form, optionName(list, u"A"_s));
    // Changes something in form 8 alone, where the department is the other list; forms 3 and 7
    // have a single list, so the loop skips it.
    for (int other = 0; other < int(form->optionLists().size()); ++other)
        if (other != list)
            c.choose[other](*form, optionName(other, u"B"_s));
    QCOMPARE(attachments.attachmentRequired(), true);
}

void TstFormBlocks::validateFields_data()
{
    QTest::addColumn<QString>("formId");
    QTest::addColumn<QString>("filled"); // "nothing", "everything", "blank reason", "end before start"
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<bool>("passes");

    const QStringList all { u"1"_s, u"2"_s, u"3"_s, u"6"_s, u"7"_s, u"8"_s };
    // The expected hints are in the order that flagsOf() produces. None of them is "attachment",
    // even for forms 3, 7 and 8, because the file is checked by validateAttachments() and not by
    // validateFields().
    const QHash<QString, QStringList> emptyFlags {
        { u"1"_s, { u"list 0"_s, u"list 1"_s, u"reason"_s } },
        { u"2"_s, { u"list 0"_s, u"reason"_s } },
        { u"3"_s, { u"list 0"_s, u"reason"_s, u"date"_s } },
        { u"6"_s, { u"list 0"_s, u"reason"_s } },
        { u"7"_s, { u"list 0"_s, u"reason"_s } },
        { u"8"_s, { u"list 0"_s, u"list 1"_s, u"reason"_s } },
    };
    for (const QString& id : all) {
        QTest::addRow("%s: nothing", qPrintable(id)) << id << u"nothing"_s << emptyFlags[id] << false;
        QTest::addRow("%s: everything", qPrintable(id)) << id << u"everything"_s << QStringList() << true;
        // A reason is accepted as soon as it has characters; blanks are not trimmed away before
        // the check.
        QTest::addRow("%s: a reason of blanks", qPrintable(id)) << id << u"blank reason"_s << QStringList() << true;
    }
    QTest::newRow("3: last day before the first")
        << u"3"_s << u"end before start"_s << QStringList { u"date"_s } << false;
}

// Fills the form as the row says and validates once, then checks the result, the visible hints and
// the number of notifications.
void TstFormBlocks::validateFields()
{
    QFETCH(QString, formId);
    QFETCH(QString, filled);
    QFETCH(QStringList, flags);
    QFETCH(bool, passes);
    const FormCase& c = formCase(formId);
    std::unique_ptr<RequestFormState> form = c.make();
    giveOptions(*form, c);
    if (filled != u"nothing") {
        chooseAll(*form, c, u"A"_s);
        typeReason(*form, filled == u"blank reason" ? u"   "_s : u"Family matters"_s);
        // The cast gives null for the other five forms. The leave form also needs both days, so
        // without them its "everything" row would fail on the date.
        if (auto* leave = dynamic_cast<LeaveRequestProvider*>(form.get())) {
            leave->setStartDate(day(2025, 3, 10));
            leave->setEndDate(filled == u"end before start" ? day(2025, 3, 9) : day(2025, 3, 12));
        }
    }
    // Counting starts after the form is filled, so the single notification expected below belongs
    // to validateFields(). It comes once, no matter how many hints changed and whether or not the
    // form passes.
    int notified = 0;
    connect(form.get(), &platform::ChangeNotifier::changed, this, [&notified] { ++notified; });
    QCOMPARE(form->validateFields(), passes);
    QCOMPARE(flagsOf(*form), flags);
    QCOMPARE(notified, 1);
}

void TstFormBlocks::isFormModified_data()
{
    QTest::addColumn<QString>("formId");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("modified");
    for (const QString& id : { u"1"_s, u"2"_s, u"3"_s, u"6"_s, u"7"_s, u"8"_s }) {
        QTest::addRow("%s: nothing", qPrintable(id)) << id << u"nothing"_s << false;
        QTest::addRow("%s: one letter", qPrintable(id)) << id << u"reason"_s << true;
        QTest::addRow("%s: the last list chosen", qPrintable(id)) << id << u"last list"_s << true;
        QTest::addRow("%s: hints only", qPrintable(id)) << id << u"hints"_s << false;
    }
    QTest::newRow("1: the first list chosen") << u"1"_s << u"first list"_s << true;
    QTest::newRow("8: the first list chosen") << u"8"_s << u"first list"_s << true;
    // The file belongs to the picker and not to the form, so picking one leaves the form
    // unmodified.
    QTest::newRow("7: a picked file does not count") << u"7"_s << u"file"_s << false;
    // With one day missing the day count stays 0, and a leave form counts its dates as a change
    // once the count is no longer 0.
    QTest::newRow("3: one day only") << u"3"_s << u"start"_s << false;
    QTest::newRow("3: both days") << u"3"_s << u"both days"_s << true;
    // From the 10th to the 9th is -1 day, and counting both ends gives -1 + 1 = 0, the same value
    // as in an untouched form.
    QTest::newRow("3: a day count of 0") << u"3"_s << u"end the day before"_s << false;
}

void TstFormBlocks::isFormModified()
{
    QFETCH(QString, formId);
    QFETCH(QString, change);
    QFETCH(bool, modified);
    const FormCase& c = formCase(formId);
    std::unique_ptr<RequestFormState> form = c.make();
    giveOptions(*form, c);
    platform::FileDialogTestDouble dialogs;
    FilePickerProvider picker;
    // Null unless the form is the leave form. The branches that use it without a check are reached
    // by rows of form 3 alone.
    auto* leave = dynamic_cast<LeaveRequestProvider*>(form.get());
    if (change == u"reason") {
        typeReason(*form, u"x"_s);
    } else if (change == u"last list") {
        // The last setter and the last list have to be the same one: for form 8 that is index 1
        // and the name "Name 1 A".
        c.choose.last()(*form, optionName(int(form->optionLists().size()) - 1, u"A"_s));
    } else if (change == u"first list") {
        c.choose.first()(*form, optionName(0, u"A"_s));
    } else if (change == u"hints") {
        // Fails on an empty form and sets its hints, but showing hints must not count as something
        // the student entered.
        form->validateFields();
    } else if (change == u"file") {
        const QString document = m_files.filePath(uniqueName(u"modified.pdf"_s));
        QVERIFY(formtest::writeBytes(document, 10));
        pickNow(picker, dialogs, document, formtest::kInquiryTypes);
        form->validateAttachments(picker);
    } else if (change == u"start") {
        leave->setStartDate(day(2025, 3, 10));
    } else if (change == u"both days") {
        leave->setStartDate(day(2025, 3, 10));
        // The same day twice is one day of leave, which is enough to make the form modified.
        leave->setEndDate(day(2025, 3, 10));
    } else if (change == u"end the day before") {
        leave->setStartDate(day(2025, 3, 10));
        leave->setEndDate(day(2025, 3, 9));
    }
    QCOMPARE(form->isFormModified(), modified);
}

// The forms differ in what resetFields() clears: 1, 3 and 7 drop their hints, 2 and 6 keep them,
// and 8 clears the reason hint but keeps those of its lists. The rows record this difference, so a
// change that treats the forms alike will fail here.
void TstFormBlocks::resetFields_data()
{
    QTest::addColumn<QString>("formId");
    QTest::addColumn<QStringList>("keptFlags");
    QTest::newRow("1 clears its hints") << u"1"_s << QStringList();
    QTest::newRow("2 keeps its hints") << u"2"_s << QStringList { u"list 0"_s, u"reason"_s };
    QTest::newRow("3 clears its hints") << u"3"_s << QStringList();
    QTest::newRow("6 keeps its hints") << u"6"_s << QStringList { u"list 0"_s, u"reason"_s };
    QTest::newRow("7 clears its hints") << u"7"_s << QStringList();
    QTest::newRow("8 keeps the list hints") << u"8"_s << QStringList { u"list 0"_s, u"list 1"_s };
}

// Works in two rounds. The first resets an empty form that shows hints; the second resets a filled
// form whose submission is still under way, which must not disturb that submission.
void TstFormBlocks::resetFields()
{
    QFETCH(QString, formId);
    QFETCH(QStringList, keptFlags);
    const FormCase& c = formCase(formId);
    std::unique_ptr<RequestFormState> form = c.make();
    giveOptions(*form, c);
    RequestFormState* attachments = form->shape().hasAttachment() ? form.get() : nullptr;
    auto* leave = dynamic_cast<LeaveRequestProvider*>(form.get());
    // typeListOf() would be -1 for a form without an attachment, so index 0 is used there. The map
    // is built in either case but is given to attachment forms alone.
    const QMap<QString, QString> compulsory {
        { optionName(form->shape().hasAttachment() ? typeListOf(*form) : 0, u"B"_s), u"1"_s }
    };
    if (attachments)
        c.setCompulsory(*form, compulsory);
    if (auto* card = dynamic_cast<NewCardRequestProvider*>(form.get()))
        card->setCurrentImage(u"https://files.example/card.png"_s);

    // Every hint set: a send attempt with nothing chosen, no reason and no file.
    form->validateFields();
    FilePickerProvider noFile;
    if (attachments)
        attachments->validateAttachments(noFile);
    // Set in the controller without setReason(), so this text has not reached the form; the reason
    // must be empty after the reset all the same.
    form->reasonController().setText(u"typed, not yet told"_s);
    form->resetFields();
    QCOMPARE(flagsOf(*form), keptFlags);
    QCOMPARE(form->reason(), QString());
    if (leave)
        QCOMPARE(leave->dateErrorText(), u"Select start or end date"_s); // kept, hidden with its flag

    // Everything chosen, then reset: the choices go, the lists and the rules stay.
    chooseAll(*form, c, u"B"_s);
    typeReason(*form, u"a reason"_s);
    // submit() is given a pointer to this page, so the page has to live until the answer has been
    // dropped at the end of the test.
    QWidget page;
    // waitUntilDropped(1) counts log lines, so lines from earlier rows have to be cleared before
    // this send.
    LogCapture::clear();
    startSlowSubmission(*form, page);
    // A check that fails inside the helper does not end this function, so it has to leave by
    // itself.
    if (QTest::currentTestFailed())
        return;
    if (leave) {
        leave->setStartDate(day(2025, 3, 10));
        leave->setEndDate(day(2025, 3, 11));
    }
    if (attachments)
        QVERIFY(attachments->attachmentRequired());
    // Called while the request is on its way. The fields go back to their start, but isLoading()
    // must stay true because a reset does not cancel a send.
    form->resetFields();
    for (int i = 0; i < int(form->optionLists().size()); ++i) {
        QCOMPARE(form->optionLists().at(i).selectedName(), form->optionLists().at(i).placeholder());
        QCOMPARE(form->optionLists().at(i).selectedKey(), QString());
        // The placeholder and the options A and B: the choice is gone but the offered lists are
        // kept.
        QCOMPARE(form->optionLists().at(i).options().size(), 3);
    }
    QCOMPARE(form->reason(), QString());
    QVERIFY(!form->isFormModified());
    QCOMPARE(form->isLoading(), true);
    if (attachments) {
        QCOMPARE(attachments->compulsoryMap(), compulsory);
        // Taken from the placeholder the choice went back to: a field load that fails later must
        // not leave the old type's requirement behind.
        QVERIFY(!attachments->attachmentRequired());
    }
    if (leave) {
        QVERIFY(!leave->startDate());
        QVERIFY(!leave->endDate());
        QCOMPARE(leave->totalDays(), 0);
    }
    if (auto* card = dynamic_cast<NewCardRequestProvider*>(form.get()))
        QCOMPARE(card->currentImage(), u"https://files.example/card.png"_s);
    // The send ends as a logout ends it: its answer is dropped.
    AppProvider::registry().of<FormRequestProvider>().clearSessionData();
    // The session was cleared just before, so the send is already forgotten when the answer is
    // released. In the opposite order the answer would belong to a live submission and no "answer
    // dropped" line would be written.
    waitUntilDropped(1);
}

// Lists the exact request of each form. Forms 1, 2, 6 and 7 send the keys of the chosen options,
// while 3 and 8 send their names, so the two must not be unified. Field names are compared letter
// for letter, including "deparment".
void TstFormBlocks::createFormData_data()
{
    QTest::addColumn<QString>("formId");
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<QStringList>("entries");
    // createFormData() types "  a,b'c " and expects a backslash before the comma and before the
    // apostrophe, with the blanks at both ends kept.
    const QString cmnt = u"cmnt=  a\\,b\\'c "_s;
    const QString file = u"files_images=file:%1:bytes"_s.arg(uniqueName(u"sent.pdf"_s));
    QTest::newRow("1: keys") << u"1"_s << false
                             << QStringList { u"form_id=1"_s, u"transfer_to_campus=k0b"_s, u"transfer_to_section=k1b"_s,
                                    cmnt };
    QTest::newRow("2: key") << u"2"_s << false << QStringList { u"form_id=2"_s, u"transfer_to_section=k0b"_s, cmnt };
    // 7 to 9 March is counted with both ends, hence three days.
    QTest::newRow("3: dates, name, file")
        << u"3"_s << true
        << QStringList { u"form_id=3"_s, u"start_date=2025-03-07 00:00:00.000"_s, u"end_date=2025-03-09 00:00:00.000"_s,
               u"number_of_days=3"_s, u"leave_type=Name 0 B"_s, file, cmnt };
    QTest::newRow("3: without a file") << u"3"_s << false
                                       << QStringList { u"form_id=3"_s, u"start_date=2025-03-07 00:00:00.000"_s,
                                              u"end_date=2025-03-09 00:00:00.000"_s, u"number_of_days=3"_s,
                                              u"leave_type=Name 0 B"_s, cmnt };
    QTest::newRow("6: department key") << u"6"_s << false << QStringList { u"form_id=6"_s, u"deparment=k0b"_s, cmnt };
    // A form without an attachment sends none, whatever the one picker holds.
    QTest::newRow("1: a picked file stays behind")
        << u"1"_s << true
        << QStringList { u"form_id=1"_s, u"transfer_to_campus=k0b"_s, u"transfer_to_section=k1b"_s, cmnt };
    QTest::newRow("2: a picked file stays behind")
        << u"2"_s << true << QStringList { u"form_id=2"_s, u"transfer_to_section=k0b"_s, cmnt };
    QTest::newRow("6: a picked file stays behind")
        << u"6"_s << true << QStringList { u"form_id=6"_s, u"deparment=k0b"_s, cmnt };
    // createFormData() gives the form no compulsory map, so no file is required here; a picked one
    // is sent nevertheless.
    QTest::newRow("7: reason-type key, file sent though not required")
        << u"7"_s << true << QStringList { u"form_id=7"_s, u"leave_type=k0b"_s, file, cmnt };
    QTest::newRow("8: names, file") << u"8"_s << true
                                    << QStringList { u"form_id=8"_s, u"deparment=Name 0 B"_s, u"leave_type=Name 1 B"_s,
                                           file, cmnt };
    QTest::newRow("8: without a file") << u"8"_s << false
                                       << QStringList { u"form_id=8"_s, u"deparment=Name 0 B"_s,
                                              u"leave_type=Name 1 B"_s, cmnt };
}

// Chooses option B in each list, builds the request without submitting it, and compares it entry
// by entry and in order with the row.
void TstFormBlocks::createFormData()
{
    QFETCH(QString, formId);
    QFETCH(bool, withFile);
    QFETCH(QStringList, entries);
    const FormCase& c = formCase(formId);
    std::unique_ptr<RequestFormState> form = c.make();
    giveOptions(*form, c);
    chooseAll(*form, c, u"B"_s);
    typeReason(*form, u"  a,b'c "_s); // sent as typed, blanks included
    if (auto* leave = dynamic_cast<LeaveRequestProvider*>(form.get())) {
        leave->setStartDate(day(2025, 3, 7));
        leave->setEndDate(day(2025, 3, 9));
    }
    platform::FileDialogTestDouble dialogs;
    FilePickerProvider picker;
    if (withFile) {
        const QString document = m_files.filePath(uniqueName(u"sent.pdf"_s));
        QFile out(document);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("bytes");
        // Closed before the pick so that the bytes are on disk when the picker and the request
        // read the file.
        out.close();
        pickNow(picker, dialogs, document, formtest::kInquiryTypes);
    }
    const std::optional<ApiFields> fields = formDataOf(*form, FormArguments { formId, u"Form"_s }, picker);
    QVERIFY(fields);
    QCOMPARE(entriesOf(*fields), entries);
}

void TstFormBlocks::unreadableAttachmentSendsNothing()
{
    platform::FileDialogTestDouble dialogs;
    FilePickerProvider picker;
    const QString document = m_files.filePath(uniqueName(u"vanishing.pdf"_s));
    QVERIFY(formtest::writeBytes(document, 10));
    pickNow(picker, dialogs, document, formtest::kInquiryTypes);
    QVERIFY(QFile::remove(document)); // gone before the send

    InquiryFormProvider form;
    // Has to be set up before the call that logs the warning. It also makes the test fail if the
    // warning does not appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"attachment cannot be read"_s));
    // The other fields are left empty, as createFormData() does not validate them. The empty
    // result shows that an unreadable file stops the whole request, which would otherwise go out
    // without its attachment.
    const std::optional<ApiFields> fields = QCoro::waitFor(form.createFormData(FormArguments { u"8"_s, {} }, &picker));
    QVERIFY(!fields);
}

void TstFormBlocks::pictureGoesAsItsCopy_data()
{
    QTest::addColumn<QString>("formId");
    QTest::newRow("leave") << u"3"_s;
    QTest::newRow("new card") << u"7"_s;
    QTest::newRow("inquiry") << u"8"_s;
}

void TstFormBlocks::pictureGoesAsItsCopy()
{
    // What the student picked and was shown goes out: for a picture, the 1200 by 800 JPEG copy
    // under the picked file's name, byte for byte as it is in the private folder.
    QFETCH(QString, formId);
    platform::FileDialogTestDouble dialogs;
    FilePickerProvider picker;
    const QString name = uniqueName(u"evidence_%1.png"_s.arg(formId));
    const QString picture = m_files.filePath(name);
    QVERIFY(formtest::writeImage(picture, formtest::twoTone(QSize(600, 400), Qt::red, Qt::blue), "png"));
    pickNow(picker, dialogs, picture, formtest::kInquiryTypes);
    // From here on the selection points at the copy, which is why the request picks up the copy's
    // bytes without knowing about the original.
    QCOMPARE(picker.selectedFilePath(), std::optional<QString>(copyPathFor(name)));

    const FormCase& c = formCase(formId);
    std::unique_ptr<RequestFormState> form = c.make();
    const std::optional<ApiFields> fields = formDataOf(*form, FormArguments { formId, u"Form"_s }, picker);
    QVERIFY(fields);
    // Points into the request fields, so it is valid as long as they are. It stays null if there
    // is no file entry, and the check after the loop catches that.
    const ApiFile* sent = nullptr;
    for (const auto& [entry, value] : *fields)
        if (entry == u"files_images")
            sent = value.file();
    QVERIFY(sent);
    QCOMPARE(sent->fileName, name);
    QFile copy(copyPathFor(name));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(sent->bytes, copy.readAll());
    QImage decoded;
    QVERIFY(decoded.loadFromData(sent->bytes, "JPEG"));
    QCOMPARE(decoded.size(), QSize(1200, 800));
    QFile original(picture);
    QVERIFY(original.open(QIODevice::ReadOnly));
    // Guards against the original PNG being sent under the same name, which the check of the file
    // name could not tell apart.
    QVERIFY(sent->bytes != original.readAll());
    picker.removeFile();
}

// ---- Leave dates -------------------------------------------------------------------------

void TstFormBlocks::dates_data()
{
    QTest::addColumn<QDateTime>("start"); // invalid: not chosen
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<int>("totalDays");
    QTest::addColumn<QString>("hint"); // empty: no hint shown

    QTest::newRow("same day") << day(2025, 5, 6) << day(2025, 5, 6) << 1 << QString();
    QTest::newRow("10th to 12th") << day(2025, 5, 10) << day(2025, 5, 12) << 3 << QString();
    // 9 - 10 + 1 = 0. A count of 0 also stands for dates that are not chosen yet, so the hint text
    // is what tells the two cases apart.
    QTest::newRow("end one day before") << day(2025, 5, 10) << day(2025, 5, 9) << 0 << u"Invalid date"_s;
    // 8 - 10 + 1 = -1: the count is not cut off at 0.
    QTest::newRow("end two days before") << day(2025, 5, 10) << day(2025, 5, 8) << -1 << u"Invalid date"_s;
    QTest::newRow("start only") << day(2025, 5, 10) << QDateTime() << 0 << u"Select start or end date"_s;
    QTest::newRow("end only") << QDateTime() << day(2025, 5, 10) << 0 << u"Select start or end date"_s;
    // Clocks go forward on 30 March: 29th to 31st is 47 hours, and still three days of leave.
    QTest::newRow("over the spring change") << day(2025, 3, 29) << day(2025, 3, 31) << 3 << QString();
    // This span is 49 hours long, the opposite of the spring case. Counting calendar days gives 2
    // + 1 = 3 in both.
    QTest::newRow("over the autumn change") << day(2025, 10, 25) << day(2025, 10, 27) << 3 << QString();
    // 30 and 31 December, 1 and 2 January: four days with both ends counted.
    QTest::newRow("across a year") << day(2025, 12, 30) << day(2026, 1, 2) << 4 << QString();
}

void TstFormBlocks::dates()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(int, totalDays);
    QFETCH(QString, hint);
    // The rows about clock changes mean something just in a zone that has them, so the test
    // insists on this zone and fails under another one.
    QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("Europe/Berlin"));
    // Confirms that the zone's rules are in force: two calendar days are 47 hours here. Whole days
    // taken from the hours would give 1 + 1 = 2 days of leave instead of 3.
    QCOMPARE(day(2025, 3, 29).secsTo(day(2025, 3, 31)), 47 * 3600);

    LeaveRequestProvider leave;
    int notified = 0;
    connect(&leave, &platform::ChangeNotifier::changed, this, [&notified] { ++notified; });
    if (start.isValid())
        leave.setStartDate(start);
    if (end.isValid())
        leave.setEndDate(end);
    // Each setter that was called notifies once, whether or not the dates fit together.
    QCOMPARE(notified, int(start.isValid()) + int(end.isValid()));
    QCOMPARE(leave.totalDays(), totalDays);
    QCOMPARE(leave.dateError(), !hint.isEmpty());
    if (!hint.isEmpty())
        QCOMPARE(leave.dateErrorText(), hint);
    // The hint blocks a send.
    leave.setDropdownOptions({ { QString(), u"Select leave type"_s }, { u"1"_s, u"Sick"_s } });
    // The leave type and reason are filled in so that the dates alone decide whether the form
    // passes below.
    leave.setSelectedLeaveType(u"Sick"_s);
    typeReason(leave, u"ill"_s);
    QCOMPARE(leave.validateFields(), hint.isEmpty());
}

void TstFormBlocks::calendarOffersTodayToDay120()
{
    QWidget* page = nullptr;
    const std::unique_ptr<platform::Navigator> nav = navigatorWithPage(QSize(1280, 720), &page);
    QDateTime picked;
    auto* box = new DatePickerBox(
        u"Select Start Date"_s, std::nullopt, [&picked](const QDateTime& date) { picked = date; }, page);
    box->show();

    // Read once and used for all the checks, so that they refer to the same day.
    const QDate today = QDate::currentDate();
    // The calendar opens during this call, so the dialog can be looked up on the next line; the
    // task itself ends when the dialog is closed.
    QCoro::Task<> open = box->openCalendar();
    auto* dialog = nav->findChild<platform::DatePickerDialog*>();
    QVERIFY(dialog);
    QCalendarWidget* calendar = dialog->calendar();
    QCOMPARE(calendar->minimumDate(), today);
    QCOMPARE(calendar->maximumDate(), today.addDays(120));
    QCOMPARE(calendar->selectedDate(), today);
    // The calendar passes its keyboard focus on to an inner view, so the keys have to be sent
    // there to move the selected day.
    QWidget* days = calendar->focusProxy() ? calendar->focusProxy() : calendar;
    QTRY_VERIFY(days->hasFocus());
    // Yesterday is refused.
    QTest::keyClick(days, Qt::Key_Left);
    QCOMPARE(calendar->selectedDate(), today);
    // The same limit is tried without the keyboard, by setting the date directly.
    calendar->setSelectedDate(today.addDays(-1));
    QCOMPARE(calendar->selectedDate(), today);
    // Day 121 is refused: 18 weeks down stops at day 120.
    for (int week = 0; week < 18; ++week)
        QTest::keyClick(days, Qt::Key_Down);
    // Seventeen weeks lead to day 119 and the eighteenth would lead to day 126, so the selection
    // must end up on the last permitted day.
    QCOMPARE(calendar->selectedDate(), today.addDays(120));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QCoro::waitFor(open);
    // The callback receives midnight in local time, the same form of date that the leave tests
    // pass to the provider.
    QCOMPARE(picked, QDateTime(today.addDays(120), QTime(0, 0)));
    QVERIFY(!nav->findChild<platform::DatePickerDialog*>());
}

void TstFormBlocks::dateBoxShowsAndHandsOverTheDay()
{
    QWidget* page = nullptr;
    const std::unique_ptr<platform::Navigator> nav = navigatorWithPage(QSize(800, 620), &page);
    int calls = 0;
    auto* box = new DatePickerBox(
        u"Select End Date"_s, std::nullopt, [&calls](const QDateTime&) { ++calls; }, page);
    QCOMPARE(box->shownText(), u"Select End Date"_s);
    // setDate() shows the day without calling the callback; the count of calls is still 0 further
    // down.
    box->setDate(day(2025, 3, 7));
    QCOMPARE(box->shownText(), u"2025-03-07"_s);

    // The box's day is selected when the calendar opens (here one in range).
    const QDate inRange = QDate::currentDate().addDays(5);
    box->setDate(QDateTime(inRange, QTime(0, 0)));
    // Both ways of leaving the calendar must close the dialog, finish the task and hand over
    // nothing.
    for (const QString& close : { u"cancel"_s, u"escape"_s }) {
        QCoro::Task<> open = box->openCalendar();
        auto* dialog = nav->findChild<platform::DatePickerDialog*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->calendar()->selectedDate(), inRange);
        if (close == u"cancel")
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        else
            QTest::keyClick(dialog->calendar()->focusProxy(), Qt::Key_Escape);
        QCoro::waitFor(open);
        QVERIFY2(!nav->findChild<platform::DatePickerDialog*>(), qPrintable(close));
    }
    QCOMPARE(calls, 0);
    // Enter on a day confirms it; a click on the box opens the calendar too.
    QTest::mouseClick(box, Qt::LeftButton);
    // The click gives the test no task to wait for, so the checks after the key presses wait for
    // the callback and for the dialog to disappear.
    auto* dialog = nav->findChild<platform::DatePickerDialog*>();
    QVERIFY(dialog);
    // Moves from the preselected day to the one after it, six days from today and within the
    // calendar's range; Return then confirms it.
    QTest::keyClick(dialog->calendar()->focusProxy(), Qt::Key_Right);
    QTest::keyClick(dialog->calendar()->focusProxy(), Qt::Key_Return);
    QTRY_COMPARE(calls, 1);
    QTRY_VERIFY(!nav->findChild<platform::DatePickerDialog*>());
}

void TstFormBlocks::attachmentBoxFollowsThePicker()
{
    platform::FileDialogTestDouble dialogs;
    FilePickerProvider picker;
    // Owned here and declared after the picker, so the field and its widgets are destroyed before
    // the picker they follow.
    std::unique_ptr<QWidget> field(buildAttachmentField({ u"pdf"_s, u"png"_s }, picker));
    field->resize(600, 300);
    field->show();
    auto* box = field->findChild<FilePickerBox*>();
    QVERIFY(box);
    auto* label = field->findChild<QLabel*>(u"fieldLabel"_s);
    QVERIFY(label);
    // The accessible name leaves out the asterisk, which is part of the visible label alone.
    QCOMPARE(label->accessibleName(), u"Attachment"_s);
    QVERIFY(label->text().contains(u" *"_s));
    QVERIFY(!box->selectedLabel()->isVisible());
    QVERIFY(!box->removeButton()->isVisible());

    const QString document = m_files.filePath(uniqueName(u"letter.pdf"_s));
    QVERIFY(formtest::writeBytes(document, 20));
    dialogs.answerPath(document);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(20, 20));
    QTRY_VERIFY(picker.selectedFile());
    QCOMPARE(dialogs.requests().size(), 1);
    // The extensions given to the field must reach the dialog unchanged and in the same order.
    QCOMPARE(dialogs.requests().first().options.extensions, (QStringList { u"pdf"_s, u"png"_s }));
    QVERIFY(box->selectedLabel()->isVisible());
    QCOMPARE(box->selectedLabel()->text(), u"Selected Picture: "_s + uniqueName(u"letter.pdf"_s));
    QVERIFY(box->removeButton()->isVisible());

    // A cancelled pick from the keyboard: the file stays, the message shows under it.
    dialogs.answerCancel();
    // Space must open the dialog just as a click does, which needs the box to hold the focus.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    QTRY_VERIFY(box->errorLabel()->isVisible());
    QCOMPARE(box->errorLabel()->text(), u"No file was selected."_s);
    QVERIFY(box->selectedLabel()->isVisible());

    QTest::mouseClick(box->removeButton(), Qt::LeftButton);
    QVERIFY(!picker.selectedFile());
    QVERIFY(!box->selectedLabel()->isVisible());
    // The message belongs to the cancelled pick, and removing the file clears it as well.
    QVERIFY(!box->errorLabel()->isVisible());
    QCOMPARE(dialogs.requests().size(), 2); // the close mark opens no dialog
}

// ---- Logout ------------------------------------------------------------------------------

void TstFormBlocks::logoutLeavesNothingOfTheStudent()
{
    platform::ProviderRegistry& registry = AppProvider::registry();
    platform::FileDialogTestDouble dialogs;
    // The picker shared through the registry, not a local one, because clearAllProviders() has to
    // reach it.
    auto& picker = registry.of<FilePickerProvider>();
    const QString pictureName = uniqueName(u"student.png"_s);
    const QString picture = m_files.filePath(pictureName);
    QVERIFY(formtest::writeImage(picture, formtest::twoTone(QSize(300, 200), Qt::red, Qt::blue), "png"));
    pickNow(picker, dialogs, picture, formtest::kInquiryTypes);
    QVERIFY(QFileInfo::exists(copyPathFor(pictureName)));

    QWidget sendingPage;
    LogCapture::clear();
    // These pointers are used again after clearAllProviders(), so the registry has to reset the
    // provider objects in place and not replace them.
    const QList<std::pair<QString, RequestFormState*>> forms {
        { u"1"_s, &registry.of<CampusChangeProvider>() },
        { u"2"_s, &registry.of<BatchChangeProvider>() },
        { u"3"_s, &registry.of<LeaveRequestProvider>() },
        { u"6"_s, &registry.of<MeetingCounselingProvider>() },
        { u"7"_s, &registry.of<NewCardRequestProvider>() },
        { u"8"_s, &registry.of<InquiryFormProvider>() },
    };
    for (const auto& [id, form] : forms) {
        const FormCase& c = formCase(id);
        giveOptions(*form, c);
        if (form->shape().hasAttachment()) {
            c.setCompulsory(*form, { { optionName(typeListOf(*form), u"A"_s), u"1"_s } });
            // A picker without a file, made for this one call.
            form->validateAttachments(FilePickerProvider());
        }
        // Validated while still empty, so that hints are set; the form is filled afterwards. That
        // way both hints and entries are there for the logout to clear.
        form->validateFields();
        chooseAll(*form, c, u"A"_s);
        typeReason(*form, u"private reason"_s);
        // The six sends are in flight together. The helper measures from the number of requests
        // before it, so it works although the earlier ones are still unanswered.
        startSlowSubmission(*form, sendingPage);
        QVERIFY2(!QTest::currentTestFailed(), qPrintable(id));
    }
    registry.of<LeaveRequestProvider>().setStartDate(day(2025, 3, 7));
    registry.of<NewCardRequestProvider>().setCurrentImage(u"https://files.example/student.png"_s);

    // A pick still being prepared when the student signs out never lands.
    const QString lateName = uniqueName(u"late.png"_s);
    QVERIFY(formtest::writeImage(
        m_files.filePath(lateName), formtest::twoTone(QSize(2000, 1500), Qt::green, Qt::green), "png"));
    dialogs.answerPath(m_files.filePath(lateName));
    // Its dialog is answered straight away, and the large picture keeps it busy re-encoding while
    // the logout happens.
    QCoro::Task<> late = picker.pickFile(formtest::kInquiryTypes);
    // Nor does a file chosen in a dialog that was still open.
    const QString chosenLater = m_files.filePath(uniqueName(u"chosen_later.pdf"_s));
    QVERIFY(formtest::writeBytes(chosenLater, 10));
    // From now on dialogs stay open until they are released, so the next pick is still waiting for
    // its answer when the providers are cleared.
    dialogs.holdAnswers(true);
    dialogs.answerPath(chosenLater);
    QCoro::Task<> open = picker.pickFile(formtest::kInquiryTypes);
    QCOMPARE(dialogs.openDialogs(), 1);

    const ProviderResetReport report = AppProvider::clearAllProviders();
    QVERIFY(report.failed.isEmpty());
    // Released after the logout on purpose: the chosen file reaches a picker that has already been
    // cleared and must be ignored.
    dialogs.releaseOne();
    QCoro::waitFor(late);
    // Both picks have ended when the checks begin, so a file that landed late would be seen.
    QCoro::waitFor(open);

    QVERIFY(!picker.selectedFile());
    QCOMPARE(picker.errorMessage(), QString());
    QVERIFY(!QFileInfo::exists(copyPathFor(pictureName)));
    QVERIFY(!QFileInfo::exists(copyPathFor(lateName)));
    // The copies are gone, but the picture in the student's own folder must survive the logout.
    QVERIFY(QFileInfo::exists(picture));
    for (const auto& [id, form] : forms) {
        // Stricter than resetFields(), which lets forms 2, 6 and 8 keep some of their hints.
        QVERIFY2(flagsOf(*form).isEmpty(), qPrintable(id));
        QCOMPARE(form->reason(), QString());
        QCOMPARE(form->isLoading(), false);
        for (int i = 0; i < int(form->optionLists().size()); ++i) {
            const FormOptionList& list = form->optionLists().at(i);
            // The lists are back to the placeholder alone, whereas resetFields() keeps the offered
            // options.
            QCOMPARE(list.options(), (FormOptions { { QString(), list.placeholder() } }));
            QCOMPARE(list.selectedName(), list.placeholder());
            QCOMPARE(list.selectedKey(), QString());
        }
        if (form->shape().hasAttachment()) {
            QVERIFY(form->compulsoryMap().isEmpty());
            QVERIFY(!form->attachmentRequired());
        }
    }
    auto& leave = registry.of<LeaveRequestProvider>();
    QVERIFY(!leave.startDate() && !leave.endDate());
    // A logout clears the text as well; resetFields() keeps it and just hides it.
    QCOMPARE(leave.dateErrorText(), QString());
    QCOMPARE(registry.of<NewCardRequestProvider>().currentImage(), QString());
    // What was being sent is dropped when its answer comes.
    waitUntilDropped(int(forms.size()));
}

// Creates the QApplication that the widgets need and runs the slots. The class is declared in a
// .cpp file, so the generated .moc file has to be included after it.
QTEST_MAIN(TstFormBlocks)
#include "tst_form_blocks.moc"
