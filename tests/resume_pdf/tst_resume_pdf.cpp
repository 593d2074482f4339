/*
 * Checks the resume PDFs and file names that ResumePdfBuilder makes, by giving the bytes to
 * poppler's tools and comparing the text, page count, fonts and rendered pixels they report. Test
 * data starts as JSON, becomes a ResumeRecord through recordOf(), and the bytes from
 * generatePdfBytes() then go to the helpers in PdfSupport or to renderPage(). The printing test
 * compares a second PDF, drawn through QPrinter, with the first one. Fonts and the module
 * directory are process-wide state that initTestCase() sets before the other tests run. The files
 * from writeOut() are for viewing and decide no result.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "app/constants/app_assets.h"
#include "app/constants/app_fonts.h"
#include "pdf_support.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/print_service.h"
#include "platform/storage/private_temp_dir.h"
#include "platform/ui/file_dialog.h"
#include "presentation/screens/career/resume_builder/resume_pdf_builder.h"

using namespace Qt::StringLiterals;
using namespace PdfSupport;

namespace {

// A resume with every section, an entry or two in each.
QJsonObject fullRecord()
{
    // Several tests rely on these exact values: sectionsInOrder() looks for them in print order,
    // and saving() expects the file name made from the name and a single page. "Team captain." has
    // to stay the last text of the last section, because the overflow test uses it to find the end
    // of the document.
    return json(R"({
        "name": "Amara Okafor", "email": "amara@velmora.example", "contactNumber": "3001234567",
        "linkedinUrl": "linkedin.com/in/amara", "bio": "Not printed", "address": "Not printed either",
        "education": [ { "program": "BS Computer Science", "school": "Velmora College",
                         "educationStartDate": "2021-09", "educationEndDate": "2025-06" } ],
        "experience": [ { "designation": "Software intern", "company": "Harbour Labs",
                          "jobStartDate": "2024-06", "jobEndDate": "2024-08", "summary": "Wrote test tools." } ],
        "skills": [ { "skillName": "Languages", "custom": "English", "skillLevel": "Expert" } ],
        "extraCurricular": [ { "activity": "Debating", "organization_club": "Debate Society",
                               "description": "Team captain." } ]
    })");
}

// A resume whose experience alone fills more than a page: the last job lands on a second page.
QJsonObject oversizeRecord(int jobs)
{
    // Only the experience is swapped out, so education still comes before the jobs and skills and
    // activities after them.
    QJsonObject record = fullRecord();
    QJsonArray experience;
    // The number goes into title, company and summary, so a test can tell which job a piece of
    // text belongs to.
    for (int i = 1; i <= jobs; ++i)
        experience.append(QJsonObject { { u"designation"_s, u"Role %1"_s.arg(i) },
            { u"company"_s, u"Company %1"_s.arg(i) }, { u"startDate"_s, u"2020-01"_s },
            { u"summary"_s, u"Looked after the work of the team, week in, week out, number %1."_s.arg(i) } });
    // insert() replaces the value already stored under the key.
    record.insert(u"experience"_s, experience);
    return record;
}

// Renders one page, counted from 1, in grey at 72 dpi, so one pixel is one PDF point. The result
// is a null image when the file can't be opened, the tool doesn't finish within 30 seconds, or no
// picture was written.
QImage renderPage(const QByteArray& pdf, int page)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"doc.pdf"_s));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(pdf);
    file.close();
    QProcess tool;
    tool.start(u"pdftoppm"_s,
        { u"-r"_s, u"72"_s, u"-gray"_s, u"-png"_s, u"-f"_s, QString::number(page), u"-l"_s, QString::number(page),
            u"-singlefile"_s, file.fileName(), dir.filePath(u"page"_s) });
    if (!tool.waitForFinished(30000))
        return {};
    // With -singlefile the tool adds no page number, hence plain "page.png". The image is read
    // into memory before `dir` goes out of scope and deletes the folder.
    return QImage(dir.filePath(u"page.png"_s));
}

// The document and its pages as pictures in $VELMORA_TEST_OUT, for a person to look at.
void writeOut(const QByteArray& pdf, const QString& name)
{
    // The temp folder is used only when the variable is unset. The folder is not created here; if
    // the file can't be opened, the function returns quietly and the test goes on.
    const QDir out(qEnvironmentVariable("VELMORA_TEST_OUT", QDir::tempPath()));
    QFile file(out.filePath(name + u".pdf"_s));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(pdf);
    file.close();
    // execute() waits for the tool, and its result is ignored. The pictures get the page number
    // after `name`.
    QProcess::execute(u"pdftoppm"_s, { u"-r"_s, u"80"_s, u"-png"_s, file.fileName(), out.filePath(name) });
}

// The longest run of dark pixels on any row of the picture.
int longestDarkRow(const QImage& image)
{
    // A null image has height 0, so the result is 0.
    int longest = 0;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            // A pixel of grey 80 or lighter ends the run. Dark, dark, light, dark counts 1, 2, 0,
            // 1 and gives 2. `longest` is updated at each pixel, so a run that reaches the right
            // edge counts too.
            run = qGray(image.pixel(x, y)) < 80 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

}

// Qt Test calls initTestCase() once before the others, then the private slots in the order
// declared here. A slot ending in _data fills the table for the slot of the same name without that
// ending, which then runs once per row.
class TstResumePdf final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void pageText_data();
    void pageText();
    void sectionsInOrder();
    void nameOnlyRecordHasTheRule();
    void blankEntriesLeaveNoTrace();
    void fontIsEmbedded();
    void oversizeRecordContinuesOnPageTwo();
    void fileNames_data();
    void fileNames();
    void pdfFileInThePrivateFolder();
    void printingGivesTheSamePages_data();
    void printingGivesTheSamePages();
    void saving_data();
    void saving();
};

void TstResumePdf::initTestCase()
{
    // A failure here stops the whole run, so no test measures pages drawn without the app's fonts.
    QVERIFY(AppFonts::load(AppAssets::root()) > 0);
    // Has to be set before printingGivesTheSamePages() asks for the print factory.
    platform::ModuleLoader::setModuleDirectory(qEnvironmentVariable("VELMORA_BUILD_DIR") + u"/data/modules"_s);
}

// Each row gives a record, fragments that must be on the page and fragments that must not. The
// rows deliberately mix key spellings with those of fullRecord(), such as "linkedIn" and
// "linkedinUrl", "jobTitle" and "designation", or "activities" and "extraCurricular", so both
// spellings stay covered.
void TstResumePdf::pageText_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QStringList>("shown"); // compared without white space
    QTest::addColumn<QStringList>("absent");
    const QStringList titles { u"EDUCATION"_s, u"EXPERIENCE"_s, u"SKILLS"_s, u"ACTIVITIES&LEADERSHIP"_s };
    QTest::newRow("name only: no section")
        << json(R"({"name": "Ada Lovelace"})") << QStringList { u"Ada Lovelace"_s } << titles;
    // The key is present but empty here, unlike the next row, where it is missing and "fullName"
    // steps in.
    QTest::newRow("empty name: the placeholder")
        << json(R"({"name": ""})") << QStringList { u"Your Name"_s } << QStringList();
    QTest::newRow("no name: the full name")
        << json(R"({"fullName": "Grace Hopper"})") << QStringList { u"Grace Hopper"_s } << QStringList();
    QTest::newRow("contact line, no photo, bio or address")
        << json(R"({"name": "A", "email": "a@b.example", "contactNumber": "0300", "linkedIn": "in/a",
                    "bio": "Secret bio", "address": "Hidden Street", "countryCode": "+92"})")
        << QStringList { u"a@b.example"_s, u"0300"_s, u"in/a"_s }
        << QStringList { u"Secret bio"_s, u"Hidden Street"_s, u"+92"_s };
    QTest::newRow("education with only an end date")
        << json(R"({"name": "A", "education": [ { "program": "BSc Computing", "school": "Velmora College",
                    "endDate": "2024-06" } ]})")
        << QStringList { u"EDUCATION"_s, u"BSc Computing"_s, u"- 2024-06"_s, u"Velmora College"_s } << QStringList();
    // The start and end dates use different key styles within one entry and must still form one
    // range.
    QTest::newRow("education status and ongoing are not printed")
        << json(R"({"name": "A", "education": [ { "program": "BSc", "status": "Enrolled", "currentlyEnrolled": "1",
                    "startDate": "2021", "educationEndDate": "2025" } ]})")
        << QStringList { u"2021 - 2025"_s } << QStringList { u"Enrolled"_s, u"Present"_s };
    // "Technical" must be absent, since the custom text takes the place of the skill's name.
    QTest::newRow("custom skill with its level") << json(
        R"({"name": "A", "skills": [ { "skillName": "Technical", "custom": "Python", "skillLevel": "Expert" } ]})")
                                                 << QStringList { u"SKILLS"_s, u"Python (Expert)"_s }
                                                 << QStringList { u"Technical"_s };
    QTest::newRow("skill without custom text: its name")
        << json(R"({"name": "A", "skills": [ { "skillName": "Technical", "custom": "", "skillLevel": "Advanced" } ]})")
        << QStringList { u"Technical (Advanced)"_s } << QStringList();
    // Nothing is required to show; the raw key "skillLevel" is listed to catch an entry being
    // dumped field by field.
    QTest::newRow("skill without a name: not printed, nor its fields")
        << json(R"({"name": "A", "skills": [ { "skillLevel": "Basic", "id": "77" } ]})") << QStringList()
        << QStringList { u"SKILLS"_s, u"(Basic)"_s, u"77"_s, u"skillLevel"_s };
    // The custom text is a single space, so white space alone has to count as blank.
    QTest::newRow("a skill and an activity left blank: no section")
        << json(R"({"name": "A", "skills": [ { "id": "", "skillName": "", "custom": " ", "skillLevel": "" } ],
                    "extraCurricular": [ { "activity": "", "organization_club": "", "description": "" } ]})")
        << QStringList { u"A"_s } << QStringList { u"SKILLS"_s, u"ACTIVITIES&LEADERSHIP"_s };

    // "2023-01 -" is compared as "2023-01-", so a dash left hanging after the lone start date
    // fails the row.
    QTest::newRow("experience without an end date: the start alone")
        << json(R"({"name": "A", "experience": [ { "jobTitle": "Analyst", "company": "Acme",
                    "jobStartDate": "2023-01", "jobDescription": "Counted things." } ]})")
        << QStringList { u"EXPERIENCE"_s, u"Analyst"_s, u"2023-01"_s, u"Acme"_s, u"• Counted things."_s }
        << QStringList { u"2023-01 -"_s, u"Present"_s };
    // The second activity has only a description, which must still print. Its id "12" must not, so
    // no other text in this row may contain those digits.
    QTest::newRow("activity with an organisation, and one without a title")
        << json(R"({"name": "A", "activities": [ { "activity": "Chess", "organizationClub": "Chess Club",
                    "description": "Won twice." }, { "description": "Only words", "id": "12" } ]})")
        << QStringList { u"ACTIVITIES&LEADERSHIP"_s, u"Chess - Chess Club"_s, u"Won twice."_s, u"Only words"_s }
        << QStringList { u"12"_s };
}

void TstResumePdf::pageText()
{
    // Both sides are squeezed before comparing: "Python (Expert)" is searched as "Python(Expert)".
    // Neighbouring words join up as well, so an absent fragment must not arise by chance where two
    // texts meet.
    QFETCH(QJsonObject, record);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, absent);
    const QByteArray pdf = ResumePdfBuilder::generatePdfBytes(recordOf(record));
    QVERIFY(pdf.startsWith("%PDF"));
    // pages() gives -1 when pdfinfo reports no count, so a tool that fails to run also fails here.
    QCOMPARE(pages(pdf), 1);
    // The local `text` hides the function of that name, even in its own initialiser, so the call
    // needs the namespace.
    const QString text = squeezed(PdfSupport::text(pdf));
    for (const QString& s : shown)
        QVERIFY2(text.contains(squeezed(s)), qPrintable(s + u" not in "_s + text));
    for (const QString& s : absent)
        QVERIFY2(!text.contains(squeezed(s)), qPrintable(s + u" in "_s + text));
}

void TstResumePdf::sectionsInOrder()
{
    const QByteArray pdf = ResumePdfBuilder::generatePdfBytes(recordOf(fullRecord()));
    writeOut(pdf, u"resume_pdf_full"_s);
    const QString text = squeezed(PdfSupport::text(pdf));
    // Starts at -1 so that the first search begins at index 0.
    qsizetype at = -1;
    for (const QString& part :
        { u"AmaraOkafor"_s, u"amara@velmora.example"_s, u"3001234567"_s, u"linkedin.com/in/amara"_s, u"EDUCATION"_s,
            u"BSComputerScience"_s, u"2021-09-2025-06"_s, u"VelmoraCollege"_s, u"EXPERIENCE"_s, u"Softwareintern"_s,
            u"HarbourLabs"_s, u"•Wrotetesttools."_s, u"SKILLS"_s, u"English(Expert)"_s, u"ACTIVITIES&LEADERSHIP"_s,
            u"Debating-DebateSociety"_s, u"Teamcaptain."_s }) {
        // Each search begins just after the start of the previous match. A missing part gives -1,
        // which is never greater than `at`, so absence and wrong order fail the same check.
        const qsizetype next = text.indexOf(part, at + 1);
        QVERIFY2(next > at, qPrintable(part + u" out of order in "_s + text));
        at = next;
    }
}

void TstResumePdf::nameOnlyRecordHasTheRule()
{
    const QImage page = renderPage(ResumePdfBuilder::generatePdfBytes(recordOf(json(R"({"name": "Ada"})"))), 1);
    // 595 by 842 points is A4. A failed render has size 0 by 0 and stops here, before its pixels
    // are measured.
    QCOMPARE(page.size(), QSize(595, 842));
    // The rule runs from margin to margin (523 points); no text makes so long a dark run.
    QVERIFY(longestDarkRow(page) > 500);
    // Leaves two pixels for rounding at the ends; a rule across the full 595 pixels would fail.
    QVERIFY(longestDarkRow(page) <= 525);
}

void TstResumePdf::blankEntriesLeaveNoTrace()
{
    // The page with entries added and left blank is the page without them: no empty chip, no gap.
    QJsonObject withBlanks = fullRecord();
    // toArray() gives a separate value, so the changed array has to be inserted back into the
    // record.
    QJsonArray skills = withBlanks.value(u"skills"_s).toArray();
    // The blank skill goes first, where an empty chip would push the real one aside and change the
    // picture.
    skills.prepend(QJsonObject { { u"skillName"_s, u""_s }, { u"custom"_s, u""_s }, { u"skillLevel"_s, u""_s } });
    withBlanks.insert(u"skills"_s, skills);
    QJsonArray activities = withBlanks.value(u"extraCurricular"_s).toArray();
    activities.append(QJsonObject { { u"activity"_s, u""_s }, { u"description"_s, u"  "_s } });
    withBlanks.insert(u"extraCurricular"_s, activities);
    const QByteArray blank = ResumePdfBuilder::generatePdfBytes(recordOf(withBlanks));
    writeOut(blank, u"resume_pdf_blank_skill"_s);
    const QImage shown = renderPage(blank, 1);
    const QImage expected = renderPage(ResumePdfBuilder::generatePdfBytes(recordOf(fullRecord())), 1);
    // Two failed renders would be two null images, which compare equal, so this check has to come
    // first.
    QVERIFY(!shown.isNull());
    QVERIFY(shown == expected);
}

void TstResumePdf::fontIsEmbedded()
{
    const QString fonts = run(u"pdffonts"_s, {}, ResumePdfBuilder::generatePdfBytes(recordOf(fullRecord())));
    // pdffonts prints two heading lines before its rows. A one-line failure text from run()
    // therefore leaves no rows, and the next check shows it.
    const QStringList rows = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY2(!rows.isEmpty(), qPrintable(fonts));
    for (const QString& row : rows) {
        QVERIFY2(row.contains(u"Roboto"_s), qPrintable(row));
        QVERIFY2(row.contains(u" yes "_s), qPrintable(row)); // embedded
    }
}

void TstResumePdf::oversizeRecordContinuesOnPageTwo()
{
    // Enough jobs to need a second page but not a third; a change to the layout's spacing may call
    // for another number.
    const int jobs = 16;
    const QByteArray pdf = ResumePdfBuilder::generatePdfBytes(recordOf(oversizeRecord(jobs)));
    QCOMPARE(pages(pdf), 2);
    writeOut(pdf, u"resume_pdf_oversize"_s);
    const QString first = squeezed(text(pdf, 1, 1));
    const QString second = squeezed(text(pdf, 2, 2));
    QVERIFY(first.contains(u"AmaraOkafor"_s));
    QVERIFY(first.contains(u"Role1"_s));
    QVERIFY(second.contains(u"Role%1"_s.arg(jobs)));
    QVERIFY(second.contains(u"Teamcaptain."_s)); // the last entry of all
    QVERIFY(!first.contains(u"Teamcaptain."_s));
    // No entry is split: each job's title, company and summary are on one page.
    for (int i = 1; i <= jobs; ++i) {
        // The bullet that opens the summary ends the company's number, so "Company1•" doesn't
        // match "Company16•". A job not found on the first page is looked for on the second, and
        // one on neither fails below.
        const QString& page = first.contains(u"Company%1•"_s.arg(i)) ? first : second;
        // The start date is optional because the tool may place it between title and company or
        // elsewhere in its reading order.
        const QRegularExpression entry(u"Role%1(2020-01)?Company%1•"_s.arg(i));
        QVERIFY2(page.contains(entry), qPrintable(u"job %1"_s.arg(i)));
        // The full stop keeps "number1." from matching "number16.".
        QVERIFY2(page.contains(u"number%1."_s.arg(i)), qPrintable(u"job %1"_s.arg(i)));
    }
    // A text longer than a page breaks between its lines and goes on over the next pages.
    QJsonObject huge = json(R"({"name": "A"})");
    // One entry with a summary of 3000 words and a last word that occurs nowhere else, so finding
    // "ending" at the end of the last page shows that the tail was not cut off.
    huge.insert(u"experience"_s,
        QJsonArray { QJsonObject { { u"designation"_s, u"Writer"_s }, { u"company"_s, u"Press"_s },
            { u"summary"_s, QString(QStringList(3000, u"word"_s).join(u' ') + u" ending"_s) } } });
    const QByteArray long_ = ResumePdfBuilder::generatePdfBytes(recordOf(huge));
    QVERIFY(pages(long_) >= 2);
    QVERIFY(squeezed(text(long_, pages(long_), pages(long_))).endsWith(u"ending"_s));
}

void TstResumePdf::fileNames_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("shareName");
    QTest::addColumn<QString>("jobName");
    // The share name turns spaces into underscores and adds "_Resume", while the print job's name
    // keeps the spaces.
    QTest::newRow("three words") << json(R"({"name": "A B C"})") << u"A_B_C_Resume.pdf"_s << u"A B C.pdf"_s;
    // An empty name stays empty in both file names; only a missing entry, as in the next row,
    // falls back to "Resume".
    QTest::newRow("empty name") << json(R"({"name": ""})") << u"_Resume.pdf"_s << u".pdf"_s;
    QTest::newRow("no name entry") << json(R"({"email": "a@b.example"})") << u"Resume_Resume.pdf"_s << u"Resume.pdf"_s;
    // After JSON unescaping the name holds a slash, a backslash, a tab and a newline, and each
    // becomes one underscore while the dots stay. The newline's underscore followed by "_Resume"
    // gives the double one.
    QTest::newRow("slashes and control characters")
        << json(R"({"name": "../x\\y\tz\n"})") << u".._x_y_z__Resume.pdf"_s << u".._x_y_z_.pdf"_s;
}

void TstResumePdf::fileNames()
{
    QFETCH(QJsonObject, record);
    QFETCH(QString, shareName);
    QFETCH(QString, jobName);
    QCOMPARE(ResumePdfBuilder::shareFileName(recordOf(record)), shareName);
    QCOMPARE(ResumePdfBuilder::printJobName(recordOf(record)), jobName);
}

void TstResumePdf::pdfFileInThePrivateFolder()
{
    const QByteArray pdf = ResumePdfBuilder::generatePdfBytes(recordOf(fullRecord()));
    // Taken before the file is built, so the time in the file's name can't be smaller.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    QString error;
    const QString path = ResumePdfBuilder::buildPdfFile(pdf, &error);
    QVERIFY2(!path.isEmpty(), qPrintable(error));
    const QFileInfo file(path);
    QCOMPARE(file.absolutePath(), QFileInfo(platform::privateTempDir()).absoluteFilePath());
    QVERIFY(file.fileName().startsWith(u"resume_"_s) && file.fileName().endsWith(u".pdf"_s));
    // Cuts the 7 characters of "resume_" and the 4 of ".pdf": "resume_1700000000000.pdf" leaves
    // 1700000000000. Text that is no number converts to 0 and fails.
    QVERIFY(file.fileName().mid(7).chopped(4).toLongLong() >= before);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), pdf);
    // buildPdfFile() leaves the file in place, so the test deletes it; remove() closes it first.
    QVERIFY(written.remove());
}

void TstResumePdf::printingGivesTheSamePages_data()
{
    QTest::addColumn<QPageSize>("paper");
    QTest::newRow("A4") << QPageSize(QPageSize::A4);
    QTest::newRow("Letter: scaled to fit") << QPageSize(QPageSize::Letter);
}

void TstResumePdf::printingGivesTheSamePages()
{
    QFETCH(QPageSize, paper);
    platform::PrintFactory* printing = platform::ModuleLoader::printFactory();
    // A null factory means the module didn't load, and lastError() goes into the message.
    QVERIFY2(printing, qPrintable(platform::ModuleLoader::lastError()));
    const ResumeRecord record = recordOf(oversizeRecord(16));
    const QByteArray pdf = ResumePdfBuilder::generatePdfBytes(record);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(u"printed.pdf"_s));
    printer.setPageSize(paper);
    // Makes the page's origin the corner of the paper instead of the corner inside the printer's
    // margins.
    printer.setFullPage(true);
    // printPages() returns an error text, empty on success.
    QCOMPARE(printing->printPages(ResumePdfBuilder::printPages(record), &printer), QString());
    QFile printed(printer.outputFileName());
    QVERIFY(printed.open(QIODevice::ReadOnly));
    const QByteArray pages = printed.readAll();
    // The local `pages` holds the printed bytes and hides the function, hence the namespace.
    QCOMPARE(PdfSupport::pages(pages), 2);
    // Two characters of the row's name, "A4" or "Le", keep the files of the rows apart and the
    // colon and spaces out of the file name.
    writeOut(pages, u"resume_pdf_printed_"_s + QString::fromLatin1(QTest::currentDataTag()).left(2));
    // The printed pages hold the resume's text as text, in the resume's font, as the document's
    // own pages do: nothing of it is a picture.
    QCOMPARE(squeezed(text(pages)), squeezed(text(pdf)));
    QVERIFY(squeezed(text(pages, 1, 1)).contains(u"EXPERIENCE"_s));
    QVERIFY(squeezed(text(pages, 2, 2)).contains(u"Role16"_s));
    const QString fonts = PdfSupport::run(u"pdffonts"_s, {}, pages);
    QVERIFY2(fonts.contains(u"Roboto"_s), qPrintable(fonts));
    // pdfimages lists its two heading lines and no picture.
    const QString images = PdfSupport::run(u"pdfimages"_s, { u"-list"_s }, pages);
    // Trimming drops the final newline, which would otherwise count as a third, empty line.
    QVERIFY2(images.trimmed().split(u'\n').size() == 2, qPrintable(images));
    // Each printed page looks as the document's page does.
    if (paper.id() == QPageSize::A4) {
        // Only A4 is compared by pixels; on Letter the page is scaled, so its ink lies elsewhere.
        for (int page = 1; page <= 2; ++page) {
            // About an eighth of 595 by 842, so each pixel blends roughly 8 by 8 and tiny shifts
            // in the drawing of glyphs hardly count.
            const QSize small(75, 105);
            const QImage original
                = renderPage(pdf, page).scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const QImage copy = renderPage(pages, page).scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            int differing = 0;
            int inked = 0;
            for (int y = 0; y < small.height(); ++y)
                for (int x = 0; x < small.width(); ++x) {
                    // The comparison adds 0 or 1; a pixel differs when its grey is more than 40
                    // levels off.
                    differing += std::abs(qGray(original.pixel(x, y)) - qGray(copy.pixel(x, y))) > 40;
                    inked += qGray(original.pixel(x, y)) < 200;
                }
            // Without enough ink on the page, two blank pages would pass as alike.
            QVERIFY(inked > 100);
            // Fewer than a tenth of the inked pixels may differ, in whole numbers: 1234 inked
            // gives a limit of 123, so 122 still passes.
            QVERIFY2(differing < inked / 10, qPrintable(u"%1 of %2"_s.arg(differing).arg(inked)));
        }
    }
    // An empty list of pages must come back as an error text, not as a successful print.
    QCOMPARE(printing->printPages(platform::PrintPages {}, &printer), u"The document has no pages to print."_s);
}

void TstResumePdf::saving_data()
{
    QTest::addColumn<QString>("answer"); // the chosen file below a scratch folder; empty: cancel
    QTest::addColumn<int>("outcome");
    QTest::newRow("saved") << u"mine.pdf"_s << int(platform::PrintOutcome::Saved);
    QTest::newRow("cancelled") << QString() << int(platform::PrintOutcome::Cancelled);
    // The scratch folder has no "missing" folder in it, so the file can't be written.
    QTest::newRow("a folder that is not there") << u"missing/x.pdf"_s << int(platform::PrintOutcome::Failed);
}

void TstResumePdf::saving()
{
    QFETCH(QString, answer);
    QFETCH(int, outcome);
    QTemporaryDir dir;
    const QString target = dir.filePath(answer);
    // The double and its answer have to be in place before the save below, which asks for the path
    // while it runs.
    platform::FileDialogTestDouble dialogs;
    if (answer.isEmpty())
        dialogs.answerCancel();
    else
        dialogs.answerPath(target);
    const ResumeRecord record = recordOf(fullRecord());
    const QByteArray pdf = ResumePdfBuilder::generatePdfBytes(record);
    // waitFor() blocks until the coroutine has finished, so the requests and the result can be
    // read right after it.
    const platform::PrintResult result = QCoro::waitFor(ResumePdfBuilder::downloadOrSharePdf(nullptr, pdf, record));
    // The dialog is asked once whatever the outcome, so the checks of its options hold for all
    // three rows.
    QCOMPARE(dialogs.requests().size(), 1);
    const platform::FileDialogTestDouble::Request asked = dialogs.requests().first();
    QCOMPARE(asked.kind, platform::FileDialogTestDouble::Kind::Save);
    QCOMPARE(asked.options.suggestedName, u"Amara_Okafor_Resume.pdf"_s);
    QCOMPARE(asked.options.directory, QString()); // the documents folder
    QCOMPARE(asked.options.extensions, QStringList { u"pdf"_s });
    QCOMPARE(int(result.outcome), outcome);
    // The message names just the file, not its folder.
    if (result.outcome == platform::PrintOutcome::Failed)
        QVERIFY2(result.error.startsWith(u"Cannot write x.pdf"_s), qPrintable(result.error));
    // A cancelled or failed save leaves no file to read back.
    if (result.outcome != platform::PrintOutcome::Saved)
        return;
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), pdf);
    QCOMPARE(pages(pdf), 1);
}

// The Q_OBJECT class is defined in this source file, so moc's output has to be included after it.
QTEST_MAIN(TstResumePdf)
#include "tst_resume_pdf.moc"
