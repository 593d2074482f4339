#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTest>

#include <memory>

#include "../resume_wizard/wizard_support.h"
#include "../widgets_shell/screenshot.h"
#include "app/constants/app_assets.h"
#include "app/constants/app_fonts.h"
#include "demo_backend.h"
#include "demo_sign_in.h"
#include "pdf_support.h"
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

private:
    std::unique_ptr<DemoBackend> m_backend;
};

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
    QCOMPARE(screen->maxReachedStep(), 5);
    if (full)
        screen->navigateToStep(5);
    PreviewStep* preview = full ? qobject_cast<PreviewStep*>(screen->stepView()) : screen->sidePreview();
    QVERIFY(preview);
    QCOMPARE(preview->isCompact(), !full);
    QCOMPARE(preview->findChild<QLabel*>(u"previewName"_s)->text(), u"AMARA OKAFOR"_s);
    auto* photo = preview->findChild<platform::NetworkImage*>(u"previewPhoto"_s);
    QVERIFY(photo);
    QTRY_COMPARE_WITH_TIMEOUT(photo->state(), platform::NetworkImage::State::Loaded, 10000);
    QTest::qWait(50);
    const QString name
        = u"resume_preview_%1_%2x%3"_s.arg(full ? u"full"_s : u"compact"_s).arg(size.width()).arg(size.height());
    QVERIFY(writeScreenshot(*screen, name));
    QVERIFY(colourCount(screen->grab().toImage()) > 40);
    const auto [pixels, text] = smallestText(*preview);
    QVERIFY2(pixels >= 11, qPrintable(text));
}

void TstResumePreviewScreenshot::demoResumePdf()
{
    const std::unique_ptr<ResumeBuilderScreen> screen = openWizard(QSize(1280, 720));
    QVERIFY(screen);
    const QByteArray pdf = ResumePdfBuilder::generatePdfBytes(*resume().resumeData());
    QCOMPARE(PdfSupport::pages(pdf), 1);
    const QString text = PdfSupport::squeezed(PdfSupport::text(pdf));
    QVERIFY(text.contains(u"AmaraOkafor"_s));
    QVERIFY(text.contains(u"C++(Advanced)"_s));
    const QDir out(qEnvironmentVariable("VELMORA_TEST_OUT", QDir::tempPath()));
    QFile file(out.filePath(u"resume_pdf_demo.pdf"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    QCOMPARE(
        QProcess::execute(u"pdftoppm"_s,
            { u"-r"_s, u"80"_s, u"-png"_s, u"-singlefile"_s, file.fileName(), out.filePath(u"resume_pdf_demo"_s) }),
        0);
}

QTEST_MAIN(TstResumePreviewScreenshot)
#include "tst_resume_preview_screenshot.moc"
