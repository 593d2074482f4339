/*
 * Opens request forms against a signed-in demo backend, brings them into states worth seeing and
 * saves each as a picture, with checks that the picture is not blank and its text not too small.
 * The backend is started once for all tests, while providers and the file dialog double are made
 * anew for each. A test calls open(), which returns only when the form's data and picture are in,
 * then fills the page through the forms helpers and hands the widget to shoot().
 */
#include <QPushButton>
#include <QTemporaryDir>

#include "../widgets_shell/screenshot.h"
#include "demo_forms_support.h"
#include "platform/widgets/network_image.h"

using namespace Qt::StringLiterals;

namespace {

// Both sizes run through each data table, so every state is drawn wide and narrow.
const QList<QSize> kSizes { QSize(1280, 720), QSize(800, 620) };

QString sizeName(QSize size)
{
    return u"%1x%2"_s.arg(size.width()).arg(size.height());
}

}

// The six request forms with the demo student's data, in the window's two sizes, for a person to
// look at: $VELMORA_TEST_OUT/request_form_*.png.
class TstRequestFormsScreenshot final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void eachForm_data();
    void eachForm();
    void leaveWithAFileAndADateError_data();
    void leaveWithAFileAndADateError();
    void unsavedChanges_data();
    void unsavedChanges();

private:
    RequestFormPage* open(const QString& formId, QSize size);
    // Saves the screen under test, `shown`, as a picture and checks that it is drawn and readable.
    void shoot(QWidget& shown, const QString& name);

    std::unique_ptr<DemoBackend> m_backend;
    forms::Frame m_frame;
    QTemporaryDir m_files;
    std::unique_ptr<platform::FileDialogTestDouble> m_dialogs;
};

void TstRequestFormsScreenshot::initTestCase()
{
    QVERIFY(m_files.isValid());
    m_backend = forms::startSignedInDemo();
    QVERIFY(m_backend);
}

void TstRequestFormsScreenshot::init()
{
    forms::freshProviders();
    m_dialogs = std::make_unique<platform::FileDialogTestDouble>();
}

// The wait comes before the close, so no form request is still running when its page goes. The
// dialog double outlives the page that may use it.
void TstRequestFormsScreenshot::cleanup()
{
    QTRY_VERIFY(!forms::formRequests().isLoading());
    m_frame.close();
    m_dialogs.reset();
}

// Gives null when the page, its field data or its picture does not arrive within ten seconds per
// wait, so callers verify the result first. A form without a "currentPicture" widget skips the
// last wait.
RequestFormPage* TstRequestFormsScreenshot::open(const QString& formId, QSize size)
{
    m_frame.open(size);
    RequestFormPage* page = forms::openDemoForm(m_frame, *m_backend, formId);
    if (!page || !QTest::qWaitFor([formId] { return !forms::onlyPlaceholdersIn(forms::stateOf(formId)); }, 10000))
        return nullptr;
    if (auto* picture = page->findChild<platform::NetworkImage*>(u"currentPicture"_s))
        if (!QTest::qWaitFor([picture] { return picture->state() == platform::NetworkImage::State::Loaded; }, 10000))
            return nullptr;
    return page;
}

// A failed check here leaves only this method, not the calling test, so the calls come last or
// before steps that do not need the picture.
void TstRequestFormsScreenshot::shoot(QWidget& shown, const QString& name)
{
    QTest::qWait(50); // let the window paint what changed
    QVERIFY(screen::saveScreenshot(shown, name));
    // A blank or half-drawn widget has few colours; more than 16 distinct ones counts as drawn.
    QVERIFY2(colourCount(screen::widgetImage(shown)) > 16, qPrintable(name));
    const auto [pixels, text] = smallestText(shown);
    // A screen without text (a picture alone) has nothing to read.
    QVERIFY2(pixels == 0 || pixels >= 11, qPrintable(u"%1: \"%2\" is %3 px"_s.arg(name, text).arg(pixels)));
}

void TstRequestFormsScreenshot::eachForm_data()
{
    // Two sizes by six forms make twelve rows, named like "1 1280x720".
    QTest::addColumn<QString>("formId");
    QTest::addColumn<QSize>("size");
    for (const QSize size : kSizes)
        for (const QString& id : { u"1"_s, u"2"_s, u"3"_s, u"6"_s, u"7"_s, u"8"_s })
            QTest::newRow(qPrintable(id + u' ' + sizeName(size))) << id << size;
}

void TstRequestFormsScreenshot::eachForm()
{
    QFETCH(QString, formId);
    QFETCH(QSize, size);
    RequestFormPage* page = open(formId, size);
    QVERIFY(page);
    // Chosen, typed and sent without a choice: the hints show beside what was entered.
    if (formId == u"8") {
        QVERIFY(forms::choose(page, OptionListId::inquiryType, u"Transcript request"_s));
        forms::typeReason(page, u"I need an official transcript for a scholarship application."_s);
    }
    if (formId == u"2")
        QVERIFY(forms::pressSend(page));
    shoot(*page, u"request_form_%1_%2"_s.arg(formId, sizeName(size)));
}

void TstRequestFormsScreenshot::leaveWithAFileAndADateError_data()
{
    QTest::addColumn<QSize>("size");
    for (const QSize size : kSizes)
        QTest::newRow(qPrintable(sizeName(size))) << size;
}

void TstRequestFormsScreenshot::leaveWithAFileAndADateError()
{
    QFETCH(QSize, size);
    RequestFormPage* page = open(u"3"_s, size);
    QVERIFY(page);
    RequestFormState& leave = forms::stateOf(u"3"_s);
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    // The leave starts in five days but ends in three, which brings up the "Invalid date" hint
    // checked below.
    leave.setStartDate(today.addDays(5));
    leave.setEndDate(today.addDays(3));
    QVERIFY(forms::choose(page, OptionListId::leaveType, u"Sick Leave"_s));
    forms::typeReason(page, u"Fever since Monday, the doctor's note is attached."_s);
    // The attachment has to exist on disk before it is picked; its 2048 bytes are filler, and the
    // temporary directory removes it at the end.
    const QString path = m_files.filePath(u"medical_certificate.pdf"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2048, '%'));
    file.close();
    forms::attach(page, *m_dialogs, path);
    QVERIFY(forms::pressSend(page));
    QVERIFY(forms::shownHints(page).contains(u"Invalid date"_s));
    shoot(*page, u"request_form_leave_errors_"_s + sizeName(size));
}

void TstRequestFormsScreenshot::unsavedChanges_data()
{
    leaveWithAFileAndADateError_data();
}

void TstRequestFormsScreenshot::unsavedChanges()
{
    QFETCH(QSize, size);
    RequestFormPage* page = open(u"6"_s, size);
    QVERIFY(page);
    QVERIFY(forms::choose(page, OptionListId::department, u"Student Counselling"_s));
    forms::typeReason(page, u"I would like to talk about my course load."_s);
    // Escape is pressed in the edited field itself, so leaving with typed text must bring up the
    // question instead of closing the page.
    QTest::keyClick(forms::reasonEditor(page), Qt::Key_Escape);
    QTRY_COMPARE(m_frame.overlayName(), u"unsavedChangesDialog"_s);
    shoot(*m_frame.overlay()->dialog(), u"request_form_unsaved_"_s + sizeName(size));
    QTest::mouseClick(m_frame.overlay()->findChild<QPushButton*>(u"unsavedYes"_s), Qt::LeftButton);
    // Confirming drops the form's route and leaves one route on the navigator.
    QTRY_COMPARE(m_frame.nav->depth(), 1);
}

QTEST_MAIN(TstRequestFormsScreenshot)
#include "tst_request_forms_screenshot.moc"
