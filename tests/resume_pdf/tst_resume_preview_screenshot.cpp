/*
 * Runs the resume wizard against a demo backend with a signed-in student, and writes pictures of
 * the preview, its dialogs and the generated PDF for a person to look at. Two tests use openWizard
 * and look at the preview or the PDF. The two export tests build the wizard on a navigator with
 * openOnPreview, pick an option with chooseInOptions and follow the result to the saved file, the
 * upload or the print dialog. The demo backend is shared by the run, so the export tests compare
 * counts with those taken at their start.
 */
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include "../resume_wizard/wizard_support.h"
#include "../widgets/ui_kit_support.h"
#include "../widgets_shell/screenshot.h"
#include "app/constants/app_assets.h"
#include "app/constants/app_fonts.h"
#include "demo_backend.h"
#include "demo_sign_in.h"
#include "pdf_support.h"
#include "platform/modules/module_loader.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/snack_bar.h"
#include "platform/widgets/network_image.h"
#include "presentation/screens/career/resume_builder/preview_step.h"
#include "presentation/screens/career/resume_builder/resume_pdf_builder.h"

using namespace Qt::StringLiterals;
using namespace wizard;

// The demo student's resume as `./run.sh` shows it: the preview, full and beside the form, and its
// PDF's page, written as pictures for a person to look at.
class TstResumePreviewScreenshot final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void preview_data();
    void preview();
    void demoResumePdf();
    void exportSavesAndTheUploadIsListed();
    void exportOpensThePrintDialog();

private:
    // The wizard on a root navigator (where its dialogs go), on Preview once loaded.
    PreviewStep* openOnPreview();
    // Clicks Export and then the option, writing a picture of the options dialog in between. It
    // does not wait for the export that follows.
    void chooseInOptions(PreviewStep* preview, const QString& choice);

    // Created in initTestCase and kept for the whole run, so an upload made by one test is still
    // there for the next.
    std::unique_ptr<DemoBackend> m_backend;
    std::unique_ptr<platform::Navigator> m_nav;
};

// The order matters: old preferences go first so that no earlier login is left, and the server
// must listen before its address is known and the sign-in can reach it.
void TstResumePreviewScreenshot::initTestCase()
{
    QDir(QFileInfo(platform::PreferenceStore::filePath()).absolutePath()).removeRecursively();
    AppFonts::load(AppAssets::root());
    m_backend = std::make_unique<DemoBackend>(QStringLiteral(VELMORA_DEMO_DATA));
    QVERIFY(m_backend->stub().listenLocal() != 0);
    qputenv("VELMORA_BASE_URL", m_backend->stub().apiBase().toUtf8());
    QVERIFY(!signInAtDemoBackend().value(u"token"_s).toString().isEmpty());
}

void TstResumePreviewScreenshot::preview_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("full");
    QTest::newRow("1280x720 full") << QSize(1280, 720) << true;
    QTest::newRow("800x620 full") << QSize(800, 620) << true;
    QTest::newRow("1280x720 beside the form") << QSize(1280, 720) << false;
}

void TstResumePreviewScreenshot::preview()
{
    QFETCH(QSize, size);
    QFETCH(bool, full);
    const std::unique_ptr<ResumeBuilderScreen> screen = openWizard(size);
    QVERIFY(screen);
    // The demo record has to open the wizard as far as the last step for navigateToStep(5) to lead
    // to the preview.
    QCOMPARE(screen->maxReachedStep(), 5);
    if (full)
        screen->navigateToStep(5);
    // In full the preview is the view of step 5; otherwise it is the compact one that stands
    // beside the form of the step the wizard opened on.
    PreviewStep* preview = full ? qobject_cast<PreviewStep*>(screen->stepView()) : screen->sidePreview();
    QVERIFY(preview);
    QCOMPARE(preview->isCompact(), !full);
    QCOMPARE(preview->findChild<QLabel*>(u"previewName"_s)->text(), u"AMARA OKAFOR"_s);
    auto* photo = preview->findChild<platform::NetworkImage*>(u"previewPhoto"_s);
    QVERIFY(photo);
    // The photo arrives from the backend some time after the sheet is built, and a picture taken
    // earlier would lack it.
    QTRY_COMPARE_WITH_TIMEOUT(photo->state(), platform::NetworkImage::State::Loaded, 10000);
    QTest::qWait(50);
    // Gives names such as "resume_preview_full_1280x720", so the three rows do not overwrite each
    // other.
    const QString name
        = u"resume_preview_%1_%2x%3"_s.arg(full ? u"full"_s : u"compact"_s).arg(size.width()).arg(size.height());
    QVERIFY(screen::saveScreenshot(*screen, name));
    // More than 40 colours tells a drawn screen from a blank one.
    QVERIFY(colourCount(screen::widgetImage(*screen)) > 40);
    // The text is returned with its size so that a failure names the label that is under 11
    // pixels.
    const auto [pixels, text] = smallestText(*preview);
    QVERIFY2(pixels >= 11, qPrintable(text));
}

void TstResumePreviewScreenshot::demoResumePdf()
{
    // The screen is opened for its side effect: it loads the demo record that resume() returns
    // below.
    const std::unique_ptr<ResumeBuilderScreen> screen = openWizard(QSize(1280, 720));
    QVERIFY(screen);
    const QByteArray pdf = ResumePdfBuilder::generatePdfBytes(*resume().resumeData());
    QCOMPARE(PdfSupport::pages(pdf), 1);
    const QString text = PdfSupport::squeezed(PdfSupport::text(pdf));
    QVERIFY(text.contains(u"AmaraOkafor"_s));
    QVERIFY(text.contains(u"C++(Advanced)"_s));
    // Pictures go to VELMORA_TEST_OUT when it is set, otherwise to the temporary directory.
    const QDir out(qEnvironmentVariable("VELMORA_TEST_OUT", QDir::tempPath()));
    QFile file(out.filePath(u"resume_pdf_demo.pdf"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    // Closing flushes the bytes; pdftoppm opens the file from a process of its own.
    file.close();
    // execute() gives a negative number when the program cannot be started, so a machine without
    // pdftoppm fails here too.
    QCOMPARE(
        QProcess::execute(u"pdftoppm"_s,
            { u"-r"_s, u"80"_s, u"-png"_s, u"-singlefile"_s, file.fileName(), out.filePath(u"resume_pdf_demo"_s) }),
        0);
}

PreviewStep* TstResumePreviewScreenshot::openOnPreview()
{
    const QSize size(1280, 720);
    setWindowSize(size);
    m_nav = uikit::makeNavigator(size, [](const QString& name) {
        return name == u"/resume" ? static_cast<QWidget*>(new ResumeBuilderScreen) : nullptr;
    });
    m_nav->show();
    m_nav->pushNamed(u"/resume"_s);
    ResumeBuilderScreen* screen = nullptr;
    // The QTRY macros return without a value, hence the lambda. If the screen is not found, the
    // first one leaves before the second dereferences it.
    [&] {
        QTRY_VERIFY((screen = m_nav->findChild<ResumeBuilderScreen*>()));
        QTRY_VERIFY_WITH_TIMEOUT(screen->isLoaded(), 10000);
    }();
    // Repeats both conditions because a failure inside the lambda does not end this function.
    if (!screen || !screen->isLoaded())
        return nullptr;
    screen->navigateToStep(5);
    return qobject_cast<PreviewStep*>(screen->stepView());
}

void TstResumePreviewScreenshot::chooseInOptions(PreviewStep* preview, const QString& choice)
{
    QTest::mouseClick(preview->findChild<QAbstractButton*>(u"exportButton"_s), Qt::LeftButton);
    QWidget* dialog = nullptr;
    QTRY_VERIFY((dialog = m_nav->findChild<QWidget*>(u"resumeOptionsDialog"_s)));
    QTest::qWait(200); // the dialog's entry
    QVERIFY(screen::saveScreenshot(*dialog, u"resume_options_dialog"_s));
    QTest::mouseClick(dialog->findChild<QWidget*>(choice + u"Option"_s), Qt::LeftButton);
}

void TstResumePreviewScreenshot::exportSavesAndTheUploadIsListed()
{
    PreviewStep* preview = openOnPreview();
    QVERIFY(preview);
    // Taken before the export, since the demo student may already have resumes.
    const qsizetype before = resume().resumeData()->entries(u"resumes"_s).size();
    QTemporaryDir dir;
    platform::FileDialogTestDouble dialogs;
    // Queues the path the save dialog is to return, before the click that leads to it.
    dialogs.answerPath(dir.filePath(u"saved.pdf"_s));
    chooseInOptions(preview, u"save"_s);
    platform::SnackBar* bar = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((bar = platform::SnackBar::current(preview)), 10000);
    QCOMPARE(bar->message(), u"PDF saved & uploaded successfully!"_s);
    QFile saved(dir.filePath(u"saved.pdf"_s));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(PdfSupport::pages(saved.readAll()), 1);
    // Listed from the next load of the record on.
    QCoro::waitFor(resume().reloadResumeData());
    const ResumeEntryList resumes = resume().resumeData()->entries(u"resumes"_s);
    QCOMPARE(resumes.size(), before + 1);
    QCOMPARE(resumes.last()->text(u"resumeType"_s), u"career"_s);
    // There is no cleanup slot in this class, so the test takes its window down itself, while the
    // file dialog double is still in place.
    m_nav.reset();
}

void TstResumePreviewScreenshot::exportOpensThePrintDialog()
{
    // The print dialog comes from a module here, not from a test double, so the loader is told
    // where the build puts its modules.
    platform::ModuleLoader::setModuleDirectory(qEnvironmentVariable("VELMORA_BUILD_DIR") + u"/data/modules"_s);
    PreviewStep* preview = openOnPreview();
    QVERIFY(preview);
    const qsizetype uploadsBefore = m_backend->stub().requestsTo(u"vle_apis.php"_s, u"insert_resume_post"_s).size();
    chooseInOptions(preview, u"print"_s);
    QDialog* print = nullptr;
    // Searched from the navigator's window and with a long limit, because the PDF is built and the
    // module loaded first.
    QTRY_VERIFY_WITH_TIMEOUT((print = m_nav->window()->findChild<QDialog*>(u"printDialog"_s)), 10000);
    QTRY_VERIFY(print->isVisible());
    QCOMPARE(print->windowTitle(), u"Print Amara Okafor.pdf"_s);
    QVERIFY(screen::saveScreenshot(*print, u"resume_print_dialog"_s));
    // Rejecting counts as a cancelled print: the export ends with no upload and no bar.
    print->reject();
    QTRY_VERIFY(!preview->isExporting());
    QCOMPARE(m_backend->stub().requestsTo(u"vle_apis.php"_s, u"insert_resume_post"_s).size(), uploadsBefore);
    QVERIFY(!platform::SnackBar::current(preview));
    m_nav.reset();
}

QTEST_MAIN(TstResumePreviewScreenshot)
#include "tst_resume_preview_screenshot.moc"
