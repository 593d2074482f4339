/*
 * Runs the resume wizard inside real navigator windows against one demo backend that serves the
 * whole run, and saves pictures along the way. Each test signs in afresh with empty providers,
 * opens the wizard, waits for its load to end and then drives the widgets with mouse and keys. Two
 * tests only look at steps in several window sizes. Two others save through the Next button, leave
 * the page, clear the provider and open the wizard again, so what they compare at the end has come
 * back from the backend.
 */
#include <QCalendarWidget>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

#include "../widgets/ui_kit_support.h"
#include "../widgets_shell/screenshot.h"
#include "app/constants/app_assets.h"
#include "app/constants/app_fonts.h"
#include "demo_backend.h"
#include "demo_sign_in.h"
#include "platform/ui/navigator.h"
#include "platform/ui/snack_bar.h"
#include "platform/widgets/date_picker_dialog.h"
#include "platform/widgets/network_image.h"
#include "presentation/screens/career/career.h"
#include "presentation/screens/career/resume_builder/date_input_field.h"
#include "presentation/screens/career/resume_builder/entry_step.h"
#include "presentation/screens/career/resume_builder/form_dropdown_field.h"
#include "presentation/screens/career/resume_builder/preview_step.h"
#include "presentation/screens/career/resume_builder/profile_step.h"
#include "wizard_support.h"

using namespace Qt::StringLiterals;
using namespace wizard;

// The wizard against the demo backend, as `./run.sh` shows it: reached through "/career", saved,
// left and opened again; and the Profile step's screenshots for a person to look at.
class TstResumeWizardScreenshot final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before the tests, and init() before every test function and every
    // data row.
    void initTestCase();
    void init();
    void careerOpensTheDemoStudentsWizard();
    void profileStep_data();
    void profileStep();
    void entrySteps_data();
    void entrySteps();
    // Qt Test runs slots in the order they are declared. This one saves changed entries to the
    // shared backend and starts by counting the demo entries, so a test that relies on those
    // entries belongs above it.
    void demoStudentEditsEveryEntryStep();

private:
    // Made once in initTestCase() and not rebuilt by init(), so the same backend object answers
    // all the tests.
    std::unique_ptr<DemoBackend> m_backend;
};

void TstResumeWizardScreenshot::initTestCase()
{
    // Removes the whole folder that holds the preference file, not just the file, so nothing
    // stored by an earlier run shapes this one.
    QDir(QFileInfo(platform::PreferenceStore::filePath()).absolutePath()).removeRecursively();
    AppFonts::load(AppAssets::root());
    platform::Navigator::setAnimationsEnabled(false);
    m_backend = std::make_unique<DemoBackend>(QStringLiteral(VELMORA_DEMO_DATA));
    // Zero means the stub could not listen. A failure here makes Qt Test skip every test function
    // instead of letting each one time out.
    QVERIFY(m_backend->stub().listenLocal() != 0);
    // Set once the stub is listening and before init() signs in, so the address handed on is that
    // of a running server.
    qputenv("VELMORA_BASE_URL", m_backend->stub().apiBase().toUtf8());
}

void TstResumeWizardScreenshot::init()
{
    // An empty token means the sign-in failed, and the test stops here. The providers are reset
    // only after signing in, so each test loads its own record rather than showing the last
    // test's.
    QVERIFY(!signInAtDemoBackend().value(u"token"_s).toString().isEmpty());
    resume().reset();
    profile().reset();
}

// The career page opens on its dashboard; the wizard is its Resume Builder tab.
static void openResumeBuilderTab(platform::Navigator& navigator)
{
    Career* career = nullptr;
    // The lookup is repeated on each poll. If no Career turns up, the macro returns from this
    // helper, so selectTab() is not reached with a null pointer; the caller then waits for the
    // wizard itself.
    QTRY_VERIFY((career = navigator.findChild<Career*>()));
    career->selectTab(Career::ResumeBuilderTab);
}

void TstResumeWizardScreenshot::careerOpensTheDemoStudentsWizard()
{
    // The scaling is set before any widget is built, in the same order as openWizard().
    setWindowSize(QSize(1280, 720));
    // "/career" over a page to go back to, as the drawer opens it over the dashboard.
    const std::unique_ptr<platform::Navigator> nav = uikit::makeNavigator(QSize(1280, 720),
        [](const QString& name) { return name == u"/career" ? static_cast<QWidget*>(new Career) : nullptr; });
    platform::Navigator& navigator = *nav;
    navigator.show();
    navigator.pushNamed(u"/dashboard"_s);
    navigator.pushNamed(u"/career"_s);
    openResumeBuilderTab(navigator);
    ResumeBuilderScreen* screen = nullptr;
    QTRY_VERIFY((screen = navigator.findChild<ResumeBuilderScreen*>()));
    QTRY_VERIFY_WITH_TIMEOUT(screen->isLoaded(), 10000);

    // The demo student has every part of a resume: every chip is open, and the wizard is on Profile.
    QCOMPARE(screen->currentStep(), 0);
    // Steps count from 0: Profile is 0, the four entry steps are 1 to 4 and the preview is 5, so 5
    // means the whole wizard can be reached.
    QCOMPARE(screen->maxReachedStep(), 5);
    auto* step = qobject_cast<ProfileStep*>(screen->stepView());
    QVERIFY(step);
    QCOMPARE(textOf(step, u"name"_s), u"Amara Okafor"_s);
    QCOMPARE(textOf(step, u"email"_s), QString::fromLatin1(DemoBackend::demoEmail));
    QCOMPARE(textOf(step, u"cityCode"_s), u"300"_s);
    QCOMPARE(textOf(step, u"address"_s), u"14 Harbour Lane, Velmora"_s);
    QVERIFY(screen::saveScreenshot(*navigator.currentRoute()->widget(), u"resume_career_page_1280x720"_s));

    auto* city = qobject_cast<QLineEdit*>(editorOf(step, u"cityCode"_s));
    // With "300" selected, typing replaces it and the field holds "321"; without this the keys
    // would be added to the old text.
    city->selectAll();
    QTest::keyClicks(city, u"321"_s);
    QTest::mouseClick(step->findChild<QAbstractButton*>(u"nextButton"_s), Qt::LeftButton);
    // The save goes through the backend, so the step is polled for up to 10 seconds instead of the
    // macro's usual 5.
    QTRY_COMPARE_WITH_TIMEOUT(screen->currentStep(), 1, 10000);
    // Compared as text, so this test needs no header for that step; renaming the class would still
    // compile but fail here.
    QCOMPARE(screen->stepView()->metaObject()->className(), "EducationStep");
    QTRY_VERIFY(platform::SnackBar::current(screen));
    QCOMPARE(platform::SnackBar::current(screen)->message(), u"Profile updated successfully!"_s);

    // Left and opened again: the record comes from the backend once more, with the saved value.
    QVERIFY(QCoro::waitFor(navigator.maybePop()));
    // The old wizard must be gone first, or the next findChild() could return it instead of the
    // new one. From here `screen` points at nothing usable until it is assigned again.
    QTRY_VERIFY(!navigator.findChild<ResumeBuilderScreen*>());
    resume().reset(); // nothing of the last visit in memory: what shows is the backend's
    navigator.pushNamed(u"/career"_s);
    openResumeBuilderTab(navigator);
    QTRY_VERIFY((screen = navigator.findChild<ResumeBuilderScreen*>()));
    QTRY_VERIFY_WITH_TIMEOUT(screen->isLoaded(), 10000);
    QCOMPARE(screen->currentStep(), 0);
    QCOMPARE(textOf(screen->stepView(), u"cityCode"_s), u"321"_s);
    QCOMPARE(textOf(screen->stepView(), u"name"_s), u"Amara Okafor"_s);
}

void TstResumeWizardScreenshot::profileStep_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("preview");
    // The last column is what showsSidePreview() must answer: the wide window has room for the
    // preview beside the form, the narrow one does not.
    QTest::newRow("1280x720") << QSize(1280, 720) << true;
    QTest::newRow("800x620") << QSize(800, 620) << false;
}

void TstResumeWizardScreenshot::profileStep()
{
    QFETCH(QSize, size);
    QFETCH(bool, preview);
    const std::unique_ptr<ResumeBuilderScreen> screen = openWizard(size);
    QVERIFY(screen);
    QCOMPARE(screen->showsSidePreview(), preview);
    ProfileStep* step = qobject_cast<ProfileStep*>(screen->stepView());
    QVERIFY(step);
    auto* photo = step->findChild<platform::NetworkImage*>(u"profileImage"_s);
    QVERIFY(photo);
    // The photo arrives after the record, so the picture waits for it and does not show an
    // unfinished image.
    QTRY_COMPARE_WITH_TIMEOUT(photo->state(), platform::NetworkImage::State::Loaded, 10000);
    // One field with its message, as a student sees it after a wrong entry.
    QTest::keyClicks(editorOf(step, u"linkedinUrl"_s), u"linkedin.com/feed"_s);
    // The message must come from typing alone, as Next is not pressed. errorOf() is also empty for
    // a field that does not exist, so this fails in that case too.
    QVERIFY(!errorOf(step, u"linkedinUrl"_s).isEmpty());
    QTest::qWait(50);
    const QString name = u"resume_profile_step_%1x%2"_s.arg(size.width()).arg(size.height());
    QVERIFY(screen::saveScreenshot(*screen, name));
    // A blank or unpainted window has hardly any colours, so more than 40 shows that something was
    // drawn.
    QVERIFY(colourCount(screen::widgetImage(*screen)) > 40);
    const auto [pixels, text] = smallestText(*screen);
    // No text may be smaller than 11 pixels; on failure the offending text is printed.
    QVERIFY2(pixels >= 11, qPrintable(text));
}

void TstResumeWizardScreenshot::entrySteps_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("picker"); // the start date's picker open too
    // Each size gives four step rows and one picker row, ten in all, with names such as "date
    // picker 800x620".
    for (const QSize size : { QSize(1280, 720), QSize(800, 620) }) {
        for (int step = 1; step <= 4; ++step) {
            const QString name
                = u"%1 %2x%3"_s.arg(ResumeBuilderScreen::steps().at(step)).arg(size.width()).arg(size.height());
            QTest::newRow(qPrintable(name)) << size << step << false;
        }
        // The picker row uses step 2, Experience, whose card has a start date.
        QTest::newRow(qPrintable(u"date picker %1x%2"_s.arg(size.width()).arg(size.height()))) << size << 2 << true;
    }
}

void TstResumeWizardScreenshot::entrySteps()
{
    QFETCH(QSize, size);
    QFETCH(int, step);
    QFETCH(bool, picker);
    setWindowSize(size);
    const std::unique_ptr<platform::Navigator> nav = uikit::makeNavigator(
        size, [](const QString& name) { return name == u"/resume" ? new ResumeBuilderScreen : nullptr; });
    nav->show();
    nav->pushNamed(u"/resume"_s);
    ResumeBuilderScreen* screen = nullptr;
    QTRY_VERIFY((screen = nav->findChild<ResumeBuilderScreen*>()));
    QTRY_VERIFY_WITH_TIMEOUT(screen->isLoaded(), 10000);
    // The drop-down options have a loading flag of their own, so a loaded record alone does not
    // mean the lists are filled.
    QTRY_VERIFY_WITH_TIMEOUT(!resume().isOptionsLoading(u"experience"_s), 10000);
    screen->navigateToStep(step);
    QTRY_COMPARE(screen->currentStep(), step);
    QWidget* view = screen->stepView();
    QVERIFY(view);
    QString name = u"resume_%1_step_%2x%3"_s.arg(ResumeBuilderScreen::steps().at(step).toLower())
                       .arg(size.width())
                       .arg(size.height());
    // What a person should see as well: a current job's end, and a new skill's hints.
    if (step == 2 && !picker)
        QTest::mouseClick(view->findChild<QAbstractButton*>(u"currentlyWorking"_s), Qt::LeftButton);
    if (step == 3) {
        QTest::mouseClick(view->findChild<QAbstractButton*>(u"addButton"_s), Qt::LeftButton);
        auto* scroll = screen->findChild<QScrollArea*>(u"stepFormScroll"_s);
        QVERIFY(scroll);
        // The new card needs a turn of the event loop to be laid out. Read earlier, maximum()
        // could be that of the shorter form and the scroll would stop above the card.
        QTest::qWait(50);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    }
    if (picker) {
        // Several fields have a child called "editor", so the search starts from the start date's
        // own widget.
        auto* start = view->findChild<QWidget*>(u"startDate"_s);
        QVERIFY(start);
        QTest::mouseClick(start->findChild<QLineEdit*>(u"editor"_s), Qt::LeftButton);
        QTRY_VERIFY(nav->findChild<platform::DatePickerDialog*>());
        name = u"resume_date_picker_%1x%2"_s.arg(size.width()).arg(size.height());
        QTest::qWait(300);
    }
    QTest::qWait(50);
    // Null unless the picker is open; the picture is then of the wizard screen instead.
    QWidget* shown = nav->findChild<platform::DatePickerDialog*>();
    if (!shown)
        shown = screen;
    QVERIFY(screen::saveScreenshot(*shown, name));
    QVERIFY(colourCount(screen::widgetImage(*shown)) > 40);
    // The dialog is closed while the navigator still exists, so it is not left open when `nav`
    // goes out of scope.
    if (auto* dialog = nav->findChild<platform::DatePickerDialog*>())
        dialog->cancelButton()->click();
}

namespace {

// Waits until both the index and the view fit, since either alone could still belong to the step
// being left. Returns nullptr after 10 seconds; the step stays owned by the screen.
EntryStep* entryStep(ResumeBuilderScreen* screen, int index)
{
    if (!QTest::qWaitFor(
            [&] { return screen->currentStep() == index && qobject_cast<EntryStep*>(screen->stepView()); }, 10000))
        return nullptr;
    return qobject_cast<EntryStep*>(screen->stepView());
}

// Keeps the entries' order and any repeats, so comparing the list also catches a duplicated or
// misplaced entry.
QStringList texts(const ResumeEntryList& entries, const QString& key)
{
    QStringList out;
    for (const ResumeEntryPtr& e : entries)
        out << e->text(key);
    return out;
}

}

// What `./run.sh` lets the student do on the four entry steps, against the demo backend: add,
// edit, delete and save on each, then find every entry once when the wizard opens again.
void TstResumeWizardScreenshot::demoStudentEditsEveryEntryStep()
{
    const QSize size(1280, 720);
    setWindowSize(size);
    const std::unique_ptr<platform::Navigator> nav = uikit::makeNavigator(
        size, [](const QString& name) { return name == u"/resume" ? new ResumeBuilderScreen : nullptr; });
    nav->show();
    nav->pushNamed(u"/dashboard"_s); // a page to go back to
    nav->pushNamed(u"/resume"_s);
    ResumeBuilderScreen* screen = nullptr;
    QTRY_VERIFY((screen = nav->findChild<ResumeBuilderScreen*>()));
    QTRY_VERIFY_WITH_TIMEOUT(screen->isLoaded(), 10000);
    // chooseItem() returns false for an item not yet in the list, so the school options must have
    // arrived first.
    QTRY_VERIFY_WITH_TIMEOUT(!resume().isOptionsLoading(u"institute"_s), 10000);
    // Only clicks and does not wait; the entryStep() call for the following index does the
    // waiting.
    const auto next = [](EntryStep* step) {
        QTest::mouseClick(step->findChild<QAbstractButton*>(u"nextButton"_s), Qt::LeftButton);
    };

    // Education: the second school goes, a new one of the student's own, with a start date.
    screen->navigateToStep(1);
    EntryStep* step = entryStep(screen, 1);
    QVERIFY(step);
    QCOMPARE(step->cards().size(), 2);
    QTest::mouseClick(step->cards().at(1)->binButton(), Qt::LeftButton);
    // The second card must be gone before another is added, because the new card is then looked up
    // at index 1.
    QTRY_COMPARE(step->cards().size(), 1);
    QTest::mouseClick(step->addButton(), Qt::LeftButton);
    EntryCard* card = step->cards().at(1);
    // "Other" is chosen before the name is typed. The saved school is the typed name, not "Other",
    // as the comparison after reopening shows.
    QVERIFY(chooseItem(entryDropdown(card, u"school"_s), u"Other"_s));
    QTest::keyClicks(entryEditor(card, u"customSchool"_s), u"Nordhaven Institute"_s);
    QVERIFY(chooseItem(entryDropdown(card, u"program"_s), u"BBA"_s));
    QVERIFY(chooseItem(entryDropdown(card, u"status"_s), u"Completed"_s));
    QTest::mouseClick(card->findChild<QWidget*>(u"startDate"_s)->findChild<QLineEdit*>(u"editor"_s), Qt::LeftButton);
    platform::DatePickerDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = nav->findChild<platform::DatePickerDialog*>()));
    dialog->calendar()->setSelectedDate(QDate(2018, 9, 1));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // The dialog's answer reaches the entry through the event loop, so it is polled. The date is
    // stored as year-month-day text.
    QTRY_COMPARE(card->entry()->text(u"startDate"_s), u"2018-09-01"_s);
    next(step);

    // Experience: the job goes on, and a second one is added.
    step = entryStep(screen, 2);
    QVERIFY(step);
    card = step->cards().first();
    auto* company = qobject_cast<QLineEdit*>(entryEditor(card, u"company"_s));
    // Puts the cursor at the end, so the typed " Ltd" turns "Harbour Labs" into "Harbour Labs
    // Ltd".
    company->setCursorPosition(company->text().size());
    QTest::keyClicks(company, u" Ltd"_s);
    QTest::mouseClick(card->findChild<QAbstractButton*>(u"currentlyWorking"_s), Qt::LeftButton);
    QTest::mouseClick(step->addButton(), Qt::LeftButton);
    card = step->cards().at(1);
    QVERIFY(chooseItem(entryDropdown(card, u"department"_s), u"Volunteer"_s));
    QTest::keyClicks(entryEditor(card, u"company"_s), u"Velmora Food Bank"_s);
    next(step);

    // Skills: one goes, one of the student's own category comes.
    step = entryStep(screen, 3);
    QVERIFY(step);
    QCOMPARE(step->cards().size(), 3);
    QTest::mouseClick(step->cards().at(2)->binButton(), Qt::LeftButton);
    // Three skills less one leaves indexes 0 and 1, so the card added next is at 2.
    QTRY_COMPARE(step->cards().size(), 2);
    QTest::mouseClick(step->addButton(), Qt::LeftButton);
    card = step->cards().at(2);
    QVERIFY(chooseItem(entryDropdown(card, u"skillName"_s), u"Other"_s));
    QTest::keyClicks(entryEditor(card, u"customCategory"_s), u"Moot Court"_s);
    QTest::keyClicks(entryEditor(card, u"custom"_s), u"Oral pleading"_s);
    QVERIFY(chooseItem(entryDropdown(card, u"skillLevel"_s), u"Advanced"_s));
    next(step);
    QTRY_VERIFY(platform::SnackBar::current(screen));
    QCOMPARE(platform::SnackBar::current(screen)->message(), u"Skills saved successfully!"_s);

    // Activities: a second one, and on to the preview.
    step = entryStep(screen, 4);
    QVERIFY(step);
    QTest::mouseClick(step->addButton(), Qt::LeftButton);
    card = step->cards().at(1);
    QTest::keyClicks(entryEditor(card, u"activity"_s), u"Chess"_s);
    QTest::keyClicks(entryEditor(card, u"organizationClub"_s), u"Velmora Chess Club"_s);
    next(step);
    QTRY_COMPARE_WITH_TIMEOUT(screen->currentStep(), 5, 10000);

    // Opened again with nothing in memory: the backend's record, every entry once.
    QVERIFY(QCoro::waitFor(nav->maybePop()));
    QTRY_VERIFY(!nav->findChild<ResumeBuilderScreen*>());
    resume().reset();
    nav->pushNamed(u"/resume"_s);
    QTRY_VERIFY((screen = nav->findChild<ResumeBuilderScreen*>()));
    QTRY_VERIFY_WITH_TIMEOUT(screen->isLoaded(), 10000);
    // Taken after the new load has ended, so this is the record just fetched and not the one
    // edited above.
    const std::shared_ptr<ResumeRecord> record = resume().resumeData();
    QCOMPARE(texts(record->entries(u"education"_s), u"school"_s),
        (QStringList { u"Velmora College"_s, u"Nordhaven Institute"_s }));
    // The record keeps this date under "educationStartDate", while the card's entry above used
    // "startDate".
    QCOMPARE(texts(record->entries(u"education"_s), u"educationStartDate"_s),
        (QStringList { u"2021-09-01"_s, u"2018-09-01"_s }));
    QCOMPARE(texts(record->entries(u"experience"_s), u"company"_s),
        (QStringList { u"Harbour Labs Ltd"_s, u"Velmora Food Bank"_s }));
    // "1" is the first job, ticked as current; "0" is the added one, whose box was left alone.
    QCOMPARE(texts(record->entries(u"experience"_s), u"currentlyPresent"_s), (QStringList { u"1"_s, u"0"_s }));
    // For the student's own skill, "skillName" holds the typed category, "Moot Court", and not the
    // skill "Oral pleading".
    QCOMPARE(texts(record->entries(u"skills"_s), u"skillName"_s),
        (QStringList { u"Technical / Hard Skills"_s, u"Soft Skills"_s, u"Moot Court"_s }));
    QCOMPARE(texts(record->entries(u"extraCurricular"_s), u"activity"_s), (QStringList { u"Debating"_s, u"Chess"_s }));
    // The steps show them: the school of the student's own as its choice, the current job's end
    // as "Present".
    screen->navigateToStep(1);
    step = entryStep(screen, 1);
    QVERIFY(step);
    QCOMPARE(entryDropdown(step->cards().at(1), u"school"_s)->currentText(), u"Nordhaven Institute"_s);
    QCOMPARE(step->cards().at(1)->findChild<DateInputField*>(u"startDate"_s)->text(), u"2018-09-01"_s);
    screen->navigateToStep(2);
    step = entryStep(screen, 2);
    QVERIFY(step);
    QCOMPARE(step->cards().first()->findChild<DateInputField*>(u"endDate"_s)->text(), u"Present"_s);
}

// Supplies main() with a widget application. The .moc include after it is needed because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstResumeWizardScreenshot)
#include "tst_resume_wizard_screenshot.moc"
