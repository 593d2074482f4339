/*
 * Exercises the resume preview step against a local stub backend: what its sheet shows for a
 * record, how Export leads through an options dialog and a print or save request to an upload, and
 * how the upload provider reads the server's replies. The widget tests open the step through
 * openPreview, which keeps the record in m_record so that it can be edited while the step is
 * shown. chooseExport then drives the export while a PrintServiceTestDouble answers for the real
 * dialogs. Uploads are answered with m_uploadAnswer as it stands when the request arrives, so a
 * test has to set it before it exports.
 */
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "../widgets/ui_kit_support.h"
#include "app/providers/app_provider.h"
#include "app/providers/preview_provider.h"
#include "core/data/stored_student_id.h"
#include "backend_stub.h"
#include "core/data/preference_keys.h"
#include "pdf_support.h"
#include "platform/modules/print_service.h"
#include "platform/storage/private_temp_dir.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/snack_bar.h"
#include "platform/widgets/network_image.h"
#include "presentation/screens/career/resume_builder/preview_step.h"
#include "presentation/screens/career/resume_builder/resume_pdf_builder.h"

using namespace Qt::StringLiterals;
using namespace PdfSupport;

namespace {

const QString kApis = u"vle_apis.php"_s;
// The same token as in kLogin; exportChoice expects it back as the upload's auth_token field.
const QString kToken = u"tok-5c1e88a0d4"_s;
// The student_id here is what an upload must carry as std_id. It is a JSON text, and
// uploadWithoutStudentOrFile expects it back as the text 10452.
const QString kLogin = uR"({"student_id": "10452", "name": "Amara Okafor", "token": "tok-5c1e88a0d4"})"_s;

// Looked up in the registry at each call, so the tests reset and inspect the instance the registry
// holds and not a provider of their own.
PreviewProvider& uploads()
{
    return AppProvider::registry().of<PreviewProvider>();
}

// What the sheet shows, top to bottom: every label's text (a chip as its caption and value).
QStringList sheetTexts(QWidget& preview)
{
    // The sheet is dereferenced without a check, so the preview passed in must already have built
    // its "resumeSheet".
    QStringList out;
    // The texts come in the order findChildren meets the labels. The order checks in sheet()
    // therefore rest on the sheet creating its labels in reading order.
    for (QLabel* label : preview.findChild<QWidget*>(u"resumeSheet"_s)->findChildren<QLabel*>()) {
        if (label->objectName() == u"contactChip")
            out << label->accessibleName();
        else if (!label->text().isEmpty())
            out << label->text();
    }
    return out;
}

// Searches the whole preview, not just the sheet, and keeps empty texts, so the size of the list
// is the number of labels with that name.
QStringList labelsNamed(QWidget& preview, const QString& name)
{
    QStringList out;
    for (QLabel* label : preview.findChildren<QLabel*>(name))
        out << (label->objectName() == u"contactChip" ? label->accessibleName() : label->text());
    return out;
}

// Flattens a multipart request so that it can be compared as a list: a plain part becomes
// "std_id=10452", a file part "pdf=@resume_1.pdf". A file's bytes are left out and have to be
// compared through parts.at(i).data.
QStringList fieldsOf(const RecordedRequest& request)
{
    QStringList out;
    for (const RecordedPart& part : request.parts)
        out << part.name
                + (part.isFile() ? QString(u"=@"_s + part.fileName) : QString(u'=' + QString::fromUtf8(part.data)));
    return out;
}

}

// Qt Test runs init and cleanup around each data row, not just around each test function, so a row
// may change the record, the stored login or the upload answer without touching the next one. The
// backend stub is started once and serves the whole run.
class TstResumePreview final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void sheet_data();
    void sheet();
    void groupByExperienceType();
    void exportChoice_data();
    void exportChoice();
    void optionWordsTakeTheClick_data();
    void optionWordsTakeTheClick();
    void exportIsOffUntilItEnds();
    void exportAgainTakesTheEditedRecord();
    void uploadReplies_data();
    void uploadReplies();
    void uploadWithoutStudentOrFile();

private:
    // The full preview of `record` on a root navigator, as the wizard's last step.
    PreviewStep* openPreview(const QJsonObject& record);
    // Null when no options dialog is open, and also when the one still in the widget tree has been
    // dismissed.
    QWidget* optionsDialog() const;
    // Taps Export and, in the options, `choice` ("save", "print"; "outside" taps the barrier).
    void chooseExport(const QString& choice);

    // Outlives the navigator: members are destroyed in reverse order, and cleanup() has dropped
    // m_nav before that.
    BackendStub m_stub;
    // Owns the preview and the dialogs opened over it; pointers taken from it are dead after
    // cleanup().
    std::unique_ptr<platform::Navigator> m_nav;
    // Shared with the preview on screen. A set() here followed by refresh() shows how the step
    // takes up a changed record.
    std::shared_ptr<ResumeRecord> m_record;
    // Copied by the stub's handler for each upload, so a change made after initTestCase still
    // takes effect.
    StubAnswer m_uploadAnswer = StubAnswer::json(QJsonObject {});
};

void TstResumePreview::initTestCase()
{
    // Removes the whole directory that holds the preference file, so that values left by an
    // earlier run cannot reach the tests. This has to come before init() writes the login there.
    QDir(QFileInfo(platform::PreferenceStore::filePath()).absolutePath()).removeRecursively();
    uikit::loadFonts();
    // The stub must be listening before the next line, because the base address is built from the
    // running server.
    QVERIFY(m_stub.listenLocal() != 0);
    qputenv("VELMORA_BASE_URL", m_stub.apiBase().toUtf8());
    qputenv("VELMORA_API_TIMEOUT_MS", "10000");
    // Sends picture loads to a local port meant to be closed, so that the tests do not depend on
    // an image host.
    qputenv("VELMORA_FILE_SHARING_IMAGE_HOST", QByteArray("127.0.0.1:") + QByteArray::number(closedLocalPort()));
    // The handler captures this and not the answer itself; capturing the answer would freeze it at
    // its value here.
    m_stub.setHandler(kApis, u"insert_resume_post"_s, [this](const RecordedRequest&) { return m_uploadAnswer; });
}

void TstResumePreview::init()
{
    // Written again for each row, because uploadWithoutStudentOrFile takes the login record out of
    // the store and a failed check there would return before putting it back.
    platform::PreferenceStore::instance().setString(PreferenceKeys::loginResponse, kLogin);
    platform::PreferenceStore::instance().setString(PreferenceKeys::authToken, kToken);
    m_uploadAnswer = StubAnswer::json(QJsonObject { { u"status"_s, u"success"_s }, { u"message"_s, u"Uploaded"_s } });
    // The provider belongs to the registry and outlives a test, so an error text from the previous
    // row would still be there without the reset.
    uploads().reset();
    // Many checks count requests, so each row has to start from zero.
    m_stub.clearRequests();
}

void TstResumePreview::cleanup()
{
    m_nav.reset();
    // One turn of the event loop lets work queued by the teardown run now and not in the middle of
    // the next test.
    QTest::qWait(0);
}

// Returns null when the step does not appear in time; the failure is recorded by then, and callers
// stop on a null result. The window is 1280 by 720.
PreviewStep* TstResumePreview::openPreview(const QJsonObject& record)
{
    m_record = std::make_shared<ResumeRecord>(recordOf(record));
    const QSize size(1280, 720);
    uikit::setWindowSize(size);
    // The route's builder holds its own reference, so the record it passes on stays the same even
    // if m_record is given another one.
    const std::shared_ptr<ResumeRecord> data = m_record;
    m_nav = uikit::makeNavigator(size, [data](const QString& name) -> QWidget* {
        // A route name other than "/preview" gets no widget.
        return name == u"/preview" ? new PreviewStep(data, false, [] {}) : nullptr;
    });
    m_nav->show();
    m_nav->pushNamed(u"/preview"_s);
    PreviewStep* preview = nullptr;
    // QTRY_VERIFY leaves the enclosing function with a bare return, which a function returning a
    // pointer cannot contain. Inside the lambda it ends just the lambda, and preview stays null.
    [&] { QTRY_VERIFY((preview = m_nav->findChild<PreviewStep*>())); }();
    return preview;
}

QWidget* TstResumePreview::optionsDialog() const
{
    // A dismissed overlay can still be among the navigator's children, so it is skipped. Without
    // that test, waiting for the dialog to close would depend on when its widget is deleted.
    for (auto* overlay : m_nav->findChildren<platform::DialogOverlay*>())
        if (overlay->dialog() && overlay->dialog()->objectName() == u"resumeOptionsDialog" && !overlay->isDismissed())
            return overlay->dialog();
    return nullptr;
}

// Opens the options, checks their look and texts, and makes the choice. It returns once the dialog
// is dismissed, while the export that follows may still be running, so callers wait for that
// themselves. A failed check leaves just this helper: the test is marked failed, but the caller
// goes on.
void TstResumePreview::chooseExport(const QString& choice)
{
    auto* exportButton = m_nav->findChild<QAbstractButton*>(u"exportButton"_s);
    QVERIFY(exportButton && exportButton->isVisible());
    QTest::mouseClick(exportButton, Qt::LeftButton);
    QWidget* dialog = nullptr;
    QTRY_VERIFY((dialog = optionsDialog()));
    // The window is 1280 wide, so the limit shows that the dialog keeps its own width and does not
    // stretch with the window.
    QVERIFY(platform::DialogOverlay::of(dialog)->dialogGeometry().width() <= 450);
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    // Compares the complete list of non-empty labels, so an added, reworded or reordered option
    // fails here.
    QCOMPARE(texts,
        QStringList({ u"Resume Options"_s, u"Download / Save PDF"_s, u"Save PDF file to device storage"_s,
            u"Print PDF"_s, u"Send document directly to a printer"_s }));
    if (choice == u"outside") {
        // The click goes to the overlay itself, close to its top left corner, to land beside the
        // dialog and not on it.
        QTest::mouseClick(platform::DialogOverlay::of(dialog), Qt::LeftButton, {}, QPoint(4, 4));
    } else {
        // The choice is the first part of the option's object name: "save" finds "saveOption".
        QWidget* option = dialog->findChild<QWidget*>(choice + u"Option"_s);
        QVERIFY(option);
        QTest::mouseClick(option, Qt::LeftButton);
    }
    QTRY_VERIFY(!optionsDialog());
}

// The two lists are checked differently: "sections" must match the section titles exactly, while
// "shown" may leave out texts that stand between the ones it names.
void TstResumePreview::sheet_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QStringList>("sections");
    QTest::addColumn<QStringList>("shown"); // in this order among the sheet's texts
    QTest::newRow("empty name, no photo: the placeholder and CV")
        << json(R"({"name": ""})") << QStringList() << QStringList { u"YOUR NAME"_s };
    // Both names are given, and firstName wins over name.
    QTest::newRow("first name before name, in capitals")
        << json(R"({"firstName": "Grace", "name": "Ada"})") << QStringList() << QStringList { u"GRACE"_s };
    // The empty city code must leave no second blank: "+92", "" and "3001234567" give "+92
    // 3001234567". The website is captioned "Linkedin Url" whatever address it holds.
    QTest::newRow("phone line: codes and the number joined")
        << json(R"({"name": "A", "countryCode": "+92", "cityCode": "", "contactNumber": "3001234567",
                    "address": "3 Quay St", "email": "a@b.example", "website": "a.example"})")
        << QStringList()
        << QStringList { u"A"_s, u"Loc: 3 Quay St"_s, u"Tel: +92 3001234567"_s, u"Mail: a@b.example"_s,
               u"Linkedin Url: a.example"_s };
    // The blank after the code is part of the expected text, since the code and the missing number
    // are still joined.
    QTest::newRow("a code without a phone still shows the chip")
        << json(R"({"name": "A", "countryCode": "+92", "contactNumber": ""})") << QStringList()
        << QStringList { u"Tel: +92 "_s };
    // The heading takes the custom department in place of "Other". The designation is put in
    // capitals, the company is not.
    QTest::newRow("Other with a custom department: a group of its own")
        << json(R"({"name": "A", "experience": [
                    { "department": "Other", "customDepartment": "Marketing", "designation": "Lead", "company": "Acme",
                      "jobStartDate": "2022", "jobEndDate": "2023", "summary": "Ran campaigns." } ]})")
        << QStringList { u"MARKETING"_s }
        << QStringList { u"MARKETING"_s, u"2022 — 2023"_s, u"LEAD, Acme"_s, u"Ran campaigns."_s };
    // The entry has an end date as well as the flag, and the flag wins: "2024 — Present", not
    // "2024 — 2025".
    QTest::newRow("no department or type: EXPERIENCE, ongoing: Present")
        << json(R"({"name": "A", "experience": [ { "role": "Tutor", "startDate": "2024", "endDate": "2025",
                    "currentlyWorking": true } ]})")
        << QStringList { u"EXPERIENCE"_s } << QStringList { u"2024 — Present"_s, u"TUTOR"_s };
    // Groups are told apart by the exact text, but headings are in capitals, so SALES appears
    // twice. The third entry joins the first group, which is why THREE comes before TWO.
    QTest::newRow("departments differing in case: two groups")
        << json(R"({"name": "A", "experience": [ { "department": "Sales", "designation": "One" },
                    { "department": "sales", "designation": "Two" }, { "department": "Sales", "designation": "Three" } ]})")
        << QStringList { u"SALES"_s, u"SALES"_s } << QStringList { u"ONE"_s, u"THREE"_s, u"TWO"_s };
    // "other" in small letters is resolved to the custom text just as "Other" is. The second entry
    // has an end but no start, which gives "2019" without a dash, and "Degree" stands in for its
    // missing program.
    QTest::newRow("education: start without end is Present; Other resolved")
        << json(R"({"name": "A", "education": [ { "program": "other", "customProgram": "BSc Data", "status": "Enrolled",
                    "school": "Other", "customSchool": "Velmora College", "startDate": "2020" },
                    { "endDate": "2019" } ]})")
        << QStringList { u"EDUCATION"_s }
        << QStringList { u"2020 — Present"_s, u"BSc Data (Enrolled)"_s, u"Velmora College"_s, u"2019"_s, u"Degree"_s };
    // An activity with a club but no title keeps the separator, hence the leading blank in " @
    // Choir".
    QTest::newRow("skills and activities")
        << json(R"({"name": "A", "bio": "Curious.",
                    "skills": [ { "skillName": "Other", "customCategory": "Cloud", "custom": "AWS", "skillLevel": "Expert" },
                                { "id": "4" } ],
                    "activities": [ { "title": "Chess", "organization": "Club", "role": "Captain" },
                                    { "organizationClub": "Choir", "id": "9" } ]})")
        << QStringList { u"PROFESSIONAL SUMMARY"_s, u"SKILLS & EXPERTISE"_s, u"ACTIVITIES & AWARDS"_s }
        << QStringList { u"Curious."_s, u"• Cloud: AWS (Expert)"_s, u"Chess @ Club"_s, u"Captain"_s, u" @ Choir"_s };
    // A skill level alone does not make a skill worth showing, and an activity of one blank counts
    // as empty. The empty section list means that the headings are dropped too.
    QTest::newRow("a skill and an activity left blank: neither shown")
        << json(R"({"name": "A", "skills": [ { "id": "", "skillName": "", "custom": "", "skillLevel": "Basic" } ],
                    "activities": [ { "activity": " ", "organizationClub": "", "description": "" } ]})")
        << QStringList() << QStringList { u"A"_s };
}

void TstResumePreview::sheet()
{
    QFETCH(QJsonObject, record);
    QFETCH(QStringList, sections);
    QFETCH(QStringList, shown);
    PreviewStep* preview = openPreview(record);
    QVERIFY(preview);
    QCOMPARE(labelsNamed(*preview, u"sectionTitle"_s), sections);
    const QStringList texts = sheetTexts(*preview);
    // Searching from the position after the last match makes the list an ordered subsequence. A
    // missing text gives -1, which is not greater than at, even for the first text where at is -1
    // itself.
    qsizetype at = -1;
    for (const QString& s : shown) {
        const qsizetype next = texts.indexOf(s, at + 1);
        QVERIFY2(next > at, qPrintable(s + u" not after "_s + texts.value(at) + u" in "_s + texts.join(u" | "_s)));
        at = next;
    }
    QWidget* photo = preview->findChild<QWidget*>(u"previewPhoto"_s);
    QVERIFY(photo);
    QVERIFY(!qobject_cast<platform::NetworkImage*>(photo)); // no address: the "CV" circle
    // The record changes and the sheet follows.
    m_record->set(u"name"_s, QJsonValue(u"Changed Name"_s));
    // firstName has to be cleared, because it takes precedence over name: in the row with "Grace"
    // the new name would not show otherwise.
    m_record->set(u"firstName"_s, QJsonValue(QJsonValue::Null));
    preview->refresh();
    QCOMPARE(preview->findChild<QLabel*>(u"previewName"_s)->text(), u"CHANGED NAME"_s);
}

// Covers the grouping without a widget. " Research " is trimmed and so meets the last entry,
// giving "Research:2"; a custom department counts even without "Other", the experience type serves
// when there is no department, and "Other" without a custom text stays a group. Groups keep the
// order in which they first appear.
void TstResumePreview::groupByExperienceType()
{
    const ResumeRecord record = recordOf(json(R"({"experience": [
        { "department": " Research " }, { "customDepartment": "Design" }, { "experienceType": "Volunteer" },
        { "department": "Other" }, { "department": "Research" } ]})"));
    QStringList groups;
    for (const PreviewStep::ExperienceGroup& g : PreviewStep::groupByExperienceType(record.entries(u"experience"_s)))
        groups << u"%1:%2"_s.arg(g.name).arg(g.entries.size());
    QCOMPARE(groups, QStringList({ u"Research:2"_s, u"Design:1"_s, u"Volunteer:1"_s, u"Other:1"_s }));
}

void TstResumePreview::exportChoice_data()
{
    QTest::addColumn<QString>("choice");
    // A PrintOutcome as a number, or -1 when the print service is not to be asked at all.
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message"); // the bar shown; empty: none and no upload
    QTest::newRow("printed") << u"print"_s << int(platform::PrintOutcome::Printed)
                             << u"PDF printed & uploaded successfully!"_s;
    QTest::newRow("saved") << u"save"_s << int(platform::PrintOutcome::Saved)
                           << u"PDF saved & uploaded successfully!"_s;
    QTest::newRow("save cancelled") << u"save"_s << int(platform::PrintOutcome::Cancelled) << QString();
    QTest::newRow("print cancelled") << u"print"_s << int(platform::PrintOutcome::Cancelled) << QString();
    // The part after "Error: " is the text the print service gave with its failure.
    QTest::newRow("printing failed") << u"print"_s << int(platform::PrintOutcome::Failed) << u"Error: Printer jammed"_s;
    QTest::newRow("a tap outside the options") << u"outside"_s << -1 << QString();
}

void TstResumePreview::exportChoice()
{
    QFETCH(QString, choice);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    platform::PrintServiceTestDouble printing;
    // The answer is queued before the export starts. Failed is the one outcome that carries a
    // message here.
    if (outcome >= 0)
        printing.answer({ platform::PrintOutcome(outcome),
            outcome == int(platform::PrintOutcome::Failed) ? u"Printer jammed"_s : QString() });
    PreviewStep* preview = openPreview(json(R"({"name": "Amara Okafor", "email": "amara@velmora.example"})"));
    QVERIFY(preview);
    chooseExport(choice);
    if (outcome >= 0)
        QTRY_COMPARE(printing.requests().size(), 1);
    else
        QTest::qWait(0); // the closed options' answer arrives: nothing is to follow it
    QTRY_VERIFY(!preview->isExporting());
    const bool uploaded
        = outcome == int(platform::PrintOutcome::Printed) || outcome == int(platform::PrintOutcome::Saved);

    // The wait above ends at the first request; this count is taken after the export has ended and
    // so catches a second one.
    QCOMPARE(printing.requests().size(), outcome >= 0 ? 1 : 0);
    if (outcome >= 0) {
        const platform::PrintServiceTestDouble::Request& asked = printing.requests().first();
        // Saving goes through the service's Share request, printing through Print.
        QCOMPARE(asked.kind,
            choice == u"print" ? platform::PrintServiceTestDouble::Kind::Print
                               : platform::PrintServiceTestDouble::Kind::Share);
        // The printed document keeps the blank of the name, while the saved file's name has
        // underscores and the ending "_Resume".
        QCOMPARE(asked.name, choice == u"print" ? u"Amara Okafor.pdf"_s : u"Amara_Okafor_Resume.pdf"_s);
        // The text is compared with its blanks squeezed out, so the check does not depend on how
        // the PDF spaces its words.
        QVERIFY(squeezed(text(asked.pdf)).contains(u"AmaraOkafor"_s));
    }
    const QList<RecordedRequest> sent = m_stub.requestsTo(kApis, u"insert_resume_post"_s);
    QCOMPARE(sent.size(), uploaded ? 1 : 0);
    // No bar at all and an empty expected message count as equal, which covers the cancelled rows.
    platform::SnackBar* bar = platform::SnackBar::current(preview);
    QCOMPARE(bar ? bar->message() : QString(), message);
    if (!uploaded)
        return;
    // The order of the parts is checked as well as their content; the checks below rely on the PDF
    // being the fifth part, at index 4.
    const QStringList fields = fieldsOf(sent.first());
    QCOMPARE(fields.mid(0, 4),
        QStringList({ u"what_data=insert_resume_post"_s, u"std_id=10452"_s, u"auth_token="_s + kToken,
            u"resume_type=career"_s }));
    QCOMPARE(fields.size(), 5);
    // The digits in the file name differ from run to run, so the name is matched by a pattern and
    // captured to look for the file afterwards.
    const QRegularExpressionMatch file = QRegularExpression(u"^pdf=@(resume_\\d+\\.pdf)$"_s).match(fields.at(4));
    QVERIFY2(file.hasMatch(), qPrintable(fields.at(4)));
    // The bytes built once went to the dialog and to the backend alike; the file is gone.
    QCOMPARE(sent.first().parts.at(4).data, printing.requests().first().pdf);
    QVERIFY(!QFileInfo::exists(QDir(platform::privateTempDir()).filePath(file.captured(1))));
    QVERIFY(preview->findChild<QAbstractButton*>(u"exportButton"_s)->isEnabled());
}

void TstResumePreview::optionWordsTakeTheClick_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("words");
    // Two options times two labels give four rows, such as "save, optionTitle". addRow formats the
    // tag into the test data, so the temporary strings behind qPrintable need not live on.
    for (const QString& choice : { u"save"_s, u"print"_s })
        for (const QString& words : { u"optionTitle"_s, u"optionDetail"_s })
            QTest::addRow("%s, %s", qPrintable(choice), qPrintable(words)) << choice << words;
}

// A click on the middle of an option's words, delivered to whatever is under the pointer there.
void TstResumePreview::optionWordsTakeTheClick()
{
    QFETCH(QString, choice);
    QFETCH(QString, words);
    platform::PrintServiceTestDouble printing;
    // A cancelled outcome ends the export without an upload, which this test has no use for.
    printing.answer({ platform::PrintOutcome::Cancelled, {} });
    PreviewStep* preview = openPreview(json(R"({"name": "Amara Okafor"})"));
    QVERIFY(preview);
    QTest::mouseClick(m_nav->findChild<QAbstractButton*>(u"exportButton"_s), Qt::LeftButton);
    QWidget* dialog = nullptr;
    QTRY_VERIFY((dialog = optionsDialog()));
    QWidget* option = dialog->findChild<QWidget*>(choice + u"Option"_s);
    QVERIFY(option);
    auto* label = option->findChild<QLabel*>(words);
    QVERIFY(label);
    // childAt finds the widget really under the label's middle. Clicking the option directly would
    // pass even if a label on top of it swallowed the mouse, so the point is mapped to the
    // navigator and back into the widget found.
    const QPoint at = label->mapTo(m_nav.get(), label->rect().center());
    QWidget* under = m_nav->childAt(at);
    QVERIFY(under);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(m_nav.get(), at));
    QTRY_VERIFY(!optionsDialog());
    QTRY_COMPARE(printing.requests().size(), 1);
    QCOMPARE(printing.requests().first().kind,
        choice == u"print" ? platform::PrintServiceTestDouble::Kind::Print
                           : platform::PrintServiceTestDouble::Kind::Share);
    QTRY_VERIFY(!preview->isExporting());
}

// Follows one save through its two phases: the open dialog, during which the button is disabled,
// and the upload, during which it is hidden.
void TstResumePreview::exportIsOffUntilItEnds()
{
    platform::PrintServiceTestDouble printing;
    // With answers held, the request stays open until releaseOne(), which gives the test time to
    // look at the button.
    printing.holdAnswers(true);
    printing.answer({ platform::PrintOutcome::Saved, {} });
    // Without the delay the upload could end before the progress ring is seen.
    m_uploadAnswer.delayMs = 300;
    PreviewStep* preview = openPreview(json(R"({"name": "A"})"));
    QVERIFY(preview);
    chooseExport(u"save"_s);
    QTRY_COMPARE(printing.openDialogs(), 1);
    auto* exportButton = preview->findChild<QAbstractButton*>(u"exportButton"_s);
    QVERIFY(preview->isExporting());
    QVERIFY(!exportButton->isEnabled());
    // A click on the disabled button must open no options; the counts at the end confirm that one
    // export ran.
    QTest::mouseClick(exportButton, Qt::LeftButton);
    QVERIFY(!optionsDialog()); // no second export
    printing.releaseOne();
    // While the upload runs the progress ring stands in for the button.
    QTRY_VERIFY(preview->findChild<QWidget*>(u"uploadProgress"_s)->isVisible());
    QVERIFY(!exportButton->isVisible());
    QTRY_VERIFY(!preview->isExporting());
    QVERIFY(exportButton->isVisible() && exportButton->isEnabled());
    QCOMPARE(m_stub.requestsTo(kApis, u"insert_resume_post"_s).size(), 1);
    QCOMPARE(printing.requests().size(), 1);
}

void TstResumePreview::exportAgainTakesTheEditedRecord()
{
    platform::PrintServiceTestDouble printing;
    // One answer for each of the two exports below.
    printing.answer({ platform::PrintOutcome::Saved, {} });
    printing.answer({ platform::PrintOutcome::Saved, {} });
    PreviewStep* preview = openPreview(json(R"({"name": "First Name"})"));
    QVERIFY(preview);
    chooseExport(u"save"_s);
    QTRY_COMPARE(m_stub.requestsTo(kApis, u"insert_resume_post"_s).size(), 1);
    // The button stays off until the export has ended, so the second one cannot start before this.
    QTRY_VERIFY(!preview->isExporting());
    m_record->set(u"name"_s, QJsonValue(u"Second Name"_s));
    preview->refresh();
    chooseExport(u"save"_s);
    QTRY_COMPARE(m_stub.requestsTo(kApis, u"insert_resume_post"_s).size(), 2);
    // Looks into the bytes of the second upload: the new name must be in and the old one out,
    // which shows that the PDF is built again for each export.
    const QByteArray second = m_stub.requestsTo(kApis, u"insert_resume_post"_s).at(1).parts.at(4).data;
    QVERIFY(squeezed(text(second)).contains(u"SecondName"_s));
    QVERIFY(!squeezed(text(second)).contains(u"FirstName"_s));
    QCOMPARE(printing.requests().at(1).name, u"Second_Name_Resume.pdf"_s);
}

void TstResumePreview::uploadReplies_data()
{
    // The answer itself is the test data, and "message" is the start of the expected error text,
    // empty on success.
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message");
    const auto reply = [](const char* body) { return StubAnswer::json(json(body)); };
    QTest::newRow("OK") << reply(R"({"status": "OK"})") << true << QString();
    QTest::newRow("success in capitals") << reply(R"({"status": "SUCCESS"})") << true << QString();
    QTest::newRow("200 as a number") << reply(R"({"status": 200})") << true << QString();
    // The status is a text here, the HTTP code is 201 and the type is text/plain; the body is
    // still read as JSON and accepted.
    QTest::newRow("201 with a JSON text")
        << StubAnswer::raw(R"({"status": "200"})", 201, "text/plain") << true << QString();
    QTest::newRow("refused with its message")
        << reply(R"({"status": "error", "message": "File too large"})") << false << u"File too large"_s;
    QTest::newRow("refused without a message")
        << reply(R"({"status": "error"})") << false << u"Failed to upload resume PDF."_s;
    // A reply without content is refused although 204 is a success code, and the message names the
    // code.
    QTest::newRow("204") << StubAnswer::raw("", 204) << false << u"Server error (204)."_s;
    // An empty object with code 500 gives "Unknown" in the message, where the row above has the
    // number.
    QTest::newRow("500") << StubAnswer::json(QJsonObject {}, 500) << false << u"Server error (Unknown)."_s;
    QTest::newRow("not JSON") << StubAnswer::raw("<html>oops</html>", 200, "text/html") << false
                              << u"An error occurred: the reply is not JSON"_s;
}

// Calls the provider directly, without the preview, and waits for its coroutine to finish. The
// temporary directory removes the file when the test returns.
void TstResumePreview::uploadReplies()
{
    QFETCH(StubAnswer, answer);
    QFETCH(bool, accepted);
    QFETCH(QString, message);
    m_uploadAnswer = answer;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"resume_1.pdf"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 test");
    file.close();
    QCOMPARE(QCoro::waitFor(uploads().uploadResumePdf(path)), accepted);
    // A prefix is enough because the text for a reply that is not JSON may go on with details. An
    // empty prefix fits any text, so the next check compares emptiness separately.
    QVERIFY2(uploads().errorMessage().startsWith(message), qPrintable(uploads().errorMessage()));
    QCOMPARE(uploads().errorMessage().isEmpty(), message.isEmpty());
    QVERIFY(!uploads().isLoading());
    const QList<RecordedRequest> sent = m_stub.requestsTo(kApis, u"insert_resume_post"_s);
    QCOMPARE(sent.size(), 1);
    // The provider sends the file under its own name and with its bytes unchanged.
    QCOMPARE(sent.first().parts.last().fileName, u"resume_1.pdf"_s);
    QCOMPARE(sent.first().parts.last().data, QByteArray("%PDF-1.4 test"));
}

void TstResumePreview::uploadWithoutStudentOrFile()
{
    // The empty path is refused with a text of its own while the login is still stored.
    QCOMPARE(QCoro::waitFor(uploads().uploadResumePdf(QString())), false);
    QCOMPARE(uploads().errorMessage(), u"PDF file is required"_s);
    // Without the login record there is no student id. The upload then fails with an empty error
    // text, which also shows that the message of the call before has been cleared.
    platform::PreferenceStore::instance().remove(PreferenceKeys::loginResponse);
    QCOMPARE(StoredStudentId::read(StudentIdLookup::LoginRecord).id, std::nullopt);
    QCOMPARE(QCoro::waitFor(uploads().uploadResumePdf(u"/nowhere/x.pdf"_s)), false);
    QCOMPARE(uploads().errorMessage(), QString());
    platform::PreferenceStore::instance().setString(PreferenceKeys::loginResponse, kLogin);
    QCOMPARE(StoredStudentId::read(StudentIdLookup::LoginRecord).id, u"10452"_s);
    // Neither of the two failed calls reached the backend.
    QCOMPARE(m_stub.requestsTo(kApis, u"insert_resume_post"_s).size(), 0);
}

QTEST_MAIN(TstResumePreview)
#include "tst_resume_preview.moc"
