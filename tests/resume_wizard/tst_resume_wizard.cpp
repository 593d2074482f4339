/*
 * Drives the resume wizard against a local stub backend and compares what the screen shows, what
 * the shared resume() and profile() state holds and which requests the stub recorded. A test
 * settles m_profile first, then calls openWizard, because the stub's get_profile_case handler
 * reads that member when the request arrives. From there the test presses keys, chips and buttons
 * or calls the screen directly. The state outlives a single screen, so init() resets it, the
 * stored login and the stub's records before the next data row runs. Steps that finish later are
 * awaited with the QTRY macros, while plain checks straight after an action require the effect to
 * be immediate.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/constants/app_colors.h"
#include "backend_stub.h"
#include "build_settings.h"
#include "core/data/preference_keys.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/snack_bar.h"
#include "platform/widgets/network_image.h"
#include "presentation/screens/career/resume_builder/preview_step.h"
#include "presentation/screens/career/resume_builder/profile_step.h"
#include "presentation/screens/career/resume_builder/step_chip.h"
#include "wizard_support.h"

using namespace Qt::StringLiterals;
using namespace wizard;

namespace {

// A record as a loaded one holds it: lists become entry lists, everything else stays as it is.
ResumeRecord recordOf(const QJsonObject& json)
{
    ResumeRecord record;
    for (auto it = json.begin(); it != json.end(); ++it) {
        // Null, numbers and text pass through unconverted, so a row with "name": null or "name": 7
        // tests exactly that value.
        if (!it.value().isArray()) {
            record.set(it.key(), it.value());
            continue;
        }
        // An empty array still sets its key, to an empty entry list. That keeps "present but
        // empty" distinct from "absent", which the fallback rows of initialProgress depend on.
        ResumeEntryList entries;
        for (const auto& entry : it.value().toArray())
            entries.append(ResumeEntry::create(entry.toObject()));
        record.set(it.key(), entries);
    }
    return record;
}

// Text that does not parse, or is not an object, gives an empty object without failing, so a
// mistyped row would behave like an empty record.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

// Writes one letter per chip in step order, so a whole row of chips compares as one string:
// "RCRLLL" means the second step is current and the third can be opened. The switch has no
// default, so a state added to the enum would write no letter and shorten the string.
QString chipStates(ResumeBuilderScreen& screen)
{
    QString out;
    for (int i = 0; i < ResumeBuilderScreen::steps().size(); ++i) {
        switch (screen.chip(i)->state()) {
        case StepChip::State::Current:
            out += u'C';
            break;
        case StepChip::State::Reachable:
            out += u'R';
            break;
        case StepChip::State::Locked:
            out += u'L';
            break;
        }
    }
    return out;
}

// The fields of a recorded POST as name=value (a file as name=@file name), in their order.
QStringList fieldsOf(const RecordedRequest& request)
{
    QStringList out;
    // File contents stay out of the list; sentFields compares those bytes separately. Both
    // branches are wrapped in QString because the conditional operator needs one common type, even
    // where string concatenation yields builder objects.
    for (const RecordedPart& part : request.parts)
        out << part.name
                + (part.isFile() ? QString(u"=@"_s + part.fileName) : QString(u'=' + QString::fromUtf8(part.data)));
    return out;
}

}

// Qt Test runs the private slots as tests in the order declared here and pairs each with the _data
// slot of the same name, if there is one. The helpers further down are plain private methods so
// that they are not run as tests.
class TstResumeWizard final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests; a failed check in it keeps them from running.
    void initTestCase();
    // Runs before each data row, not merely once for each test function.
    void init();
    void cleanup();

    void initialProgress_data();
    void initialProgress();
    void navigation_data();
    void navigation();
    void sidePreview_data();
    void sidePreview();
    void spinnerWhileLoadingAndNewRecordRebuildsTheForm();
    void typingKeepsFocusAndThePreviewFollows();
    void previewFollowsLongTypingCalmly();
    void inputLimits_data();
    void inputLimits();
    void validation_data();
    void validation();
    void saveReplies_data();
    void saveReplies();
    void sentFields_data();
    void sentFields();
    void withoutAStudentIdNothingIsSent();
    void photoCircle_data();
    void photoCircle();

private:
    // The student's profile as the backend answers it.
    void answerProfile(const QJsonObject& message);
    ProfileStep* profileStep(ResumeBuilderScreen& screen);

    // Handlers set in initTestCase() last for the whole run, while scripts and recorded requests
    // are cleared by init().
    BackendStub m_stub;
    // Shared by all rows, so a picture written by one row is still there for the next, which
    // writes it again under the same name.
    QTemporaryDir m_files;
    // Holds the "message" part of the profile answer; the handler adds the status around it.
    QJsonObject m_profile;
};

void TstResumeWizard::initTestCase()
{
    QVERIFY(m_files.isValid());
    // Removes the whole directory that holds the preference file, so values stored by an earlier
    // run cannot influence this one.
    QDir(QFileInfo(platform::PreferenceStore::filePath()).absolutePath()).removeRecursively();
    // The stub has to listen before its address is exported below, since the port is part of that
    // address.
    QVERIFY(m_stub.listenLocal() != 0);
    qputenv("VELMORA_BASE_URL", m_stub.apiBase().toUtf8());
    // saveReplies waits up to 15000 ms for a save to end, longer than this timeout. Raising one
    // means checking the other.
    qputenv("VELMORA_API_TIMEOUT_MS", "10000");
    // Converted photo links point at a port of this computer that refuses: nothing leaves it.
    qputenv("VELMORA_FILE_SHARING_IMAGE_HOST", QByteArray("127.0.0.1:") + QByteArray::number(closedLocalPort()));
    // The form options are answered with an empty list, as none of the tests looks at them.
    m_stub.setHandler(kApis, u"get_form_options"_s, [](const RecordedRequest&) {
        return StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"data"_s, QJsonArray {} } });
    });
    // Captures this and reads m_profile at request time, so assigning the member changes the next
    // load without a new handler.
    m_stub.setHandler(kApis, u"get_profile_case"_s, [this](const RecordedRequest&) {
        return StubAnswer::json(QJsonObject { { u"status"_s, u"success"_s }, { u"message"_s, m_profile } });
    });
    // The answer to a save unless a test scripts another one, as saveReplies does.
    m_stub.setHandler(kApis, u"insert_profile_info"_s, [](const RecordedRequest&) {
        return StubAnswer::json(QJsonObject { { u"status"_s, u"success"_s }, { u"message"_s, u"Saved"_s } });
    });
}

void TstResumeWizard::init()
{
    // withoutAStudentIdNothingIsSent overwrites the stored login, so it is written afresh here.
    // The std_id and auth_token that sentFields expects rest on these two values.
    platform::PreferenceStore::instance().setString(PreferenceKeys::loginResponse, kLogin);
    platform::PreferenceStore::instance().setString(PreferenceKeys::authToken, kToken);
    // The record for tests that do not call answerProfile. The expected field list in sentFields
    // repeats these values, so the two must change together.
    m_profile = message(QJsonObject { { u"name"_s, u"Amara Okafor"_s } },
        QJsonObject { { u"countryCode"_s, u"+92"_s }, { u"cityCode"_s, u"42"_s },
            { u"contactNumber"_s, u"3001234567"_s }, { u"extension"_s, u"7"_s } },
        u"3 Quay Street"_s, u"amara@velmora.example"_s);
    // Each test starts as the first visit after a sign-in.
    resume().reset();
    profile().reset();
    // Counts such as "one save request" or "one profile request" hold only if nothing is left over
    // from the row before.
    m_stub.clearScripts();
    m_stub.clearRequests();
}

// Qt Test calls this after the test function has returned, so the row's screen, a local
// unique_ptr, is already destroyed. Waiting 0 ms still runs one pass of the event loop, which
// delivers posted events and deferred deletions.
void TstResumeWizard::cleanup()
{
    // The bars of one test must not queue before the next one's.
    QTest::qWait(0);
}

// Has to come before openWizard; a later call would affect only the next load.
void TstResumeWizard::answerProfile(const QJsonObject& message)
{
    m_profile = message;
}

// Gives null while another step is shown, which is why callers verify the result before using it.
ProfileStep* TstResumeWizard::profileStep(ResumeBuilderScreen& screen)
{
    return qobject_cast<ProfileStep*>(screen.stepView());
}

void TstResumeWizard::initialProgress_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<int>("before"); // Next pressed this many times first
    // The furthest step the record fills, with -1 for none: a name gives 0, experience 2, skills 3
    // and activities 5. Gaps do not matter, so skills without education still give 3.
    QTest::addColumn<int>("expected");
    const QJsonObject empty;
    // One Next brings the reach from -1 to 0, and an empty record must leave that 0 alone.
    QTest::newRow("an empty record changes nothing") << empty << 1 << 0;
    // Two Nexts bring the reach to 1. A record that has its keys but nothing in them is still
    // evaluated, and takes the reach back down to -1.
    QTest::newRow("the defaults: lower than before")
        << json(R"({"name": "", "education": [], "extraCurricular": []})") << 2 << -1;
    QTest::newRow("name only") << json(R"({"name": "Amara"})") << 0 << 0;
    // Blanks alone do not count as a name, while the number in the next row does.
    QTest::newRow("a blank name") << json(R"({"name": "  "})") << 0 << -1;
    QTest::newRow("a numeric name") << json(R"({"name": 7})") << 0 << 0;
    QTest::newRow("name and experience") << json(R"({"name": "A", "experience": [{"company": "X"}]})") << 0 << 2;
    QTest::newRow("skills without education") << json(R"({"skills": [{"skill_name": "C++"}]})") << 0 << 3;
    QTest::newRow("activities only") << json(R"({"extraCurricular": [{"activity": "Chess"}]})") << 0 << 5;
    // firstName stands in for a name that is absent or null. An empty string counts as present and
    // blocks it, hence the -1 two rows below.
    QTest::newRow("firstName without a name") << json(R"({"firstName": "Amara"})") << 0 << 0;
    QTest::newRow("firstName with a null name") << json(R"({"name": null, "firstName": "Amara"})") << 0 << 0;
    QTest::newRow("firstName behind an empty name") << json(R"({"name": "", "firstName": "Amara"})") << 0 << -1;
    // The same rule for lists: activities is consulted when extraCurricular is not a list, but an
    // empty list there already settles the matter.
    QTest::newRow("activities when extraCurricular is no list")
        << json(R"({"extraCurricular": "none", "activities": [{"activity": "Chess"}]})") << 0 << 5;
    QTest::newRow("no activities fallback behind an empty list")
        << json(R"({"extraCurricular": [], "activities": [{"activity": "Chess"}]})") << 0 << -1;
}

void TstResumeWizard::initialProgress()
{
    QFETCH(QJsonObject, record);
    QFETCH(int, before);
    QFETCH(int, expected);
    // An empty message makes the student new, so the reach starts at -1 and the "before" presses
    // alone decide where it stands.
    answerProfile({});
    const std::unique_ptr<ResumeBuilderScreen> screen = openWizard(QSize(1000, 700));
    QVERIFY(screen);
    QCOMPARE(screen->maxReachedStep(), -1); // a new student
    for (int i = 0; i < before; ++i)
        screen->nextStep();
    // Taken before the calculation, because only the reach may change. With two presses the wizard
    // stands on step 2 and must still be there when the reach has dropped to -1.
    const int step = screen->currentStep();
    screen->calculateInitialProgress(recordOf(record));
    QCOMPARE(screen->maxReachedStep(), expected);
    QCOMPARE(screen->currentStep(), step); // the wizard stays where it is
}

void TstResumeWizard::navigation_data()
{
    QTest::addColumn<QJsonObject>("loaded");
    QTest::addColumn<QStringList>("actions"); // "chip N", "next", "back"
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("reached");
    // A chip can be opened up to one step past the reach: a reach of 2 opens chips 0 to 3, which
    // reads "CRRRLL" with Profile current, and a reach of -1 leaves just chip 0.
    QTest::addColumn<QString>("chips"); // Current, Reachable, Locked

    const QJsonObject none = message({});
    const QJsonObject nameAndExperience { { u"profile"_s, QJsonObject { { u"name"_s, u"Amara"_s } } },
        { u"experience"_s, QJsonArray { QJsonObject { { u"company"_s, u"Kovra"_s } } } } };
    // The backend's key is extra_curricular, whereas the loaded record keeps the entries under
    // extraCurricular.
    const QJsonObject activities { { u"extra_curricular"_s,
        QJsonArray { QJsonObject { { u"activity"_s, u"Chess"_s } } } } };
    QTest::newRow("new student") << none << QStringList() << 0 << -1 << u"CLLLLL"_s;
    QTest::newRow("a locked chip does nothing")
        << none << QStringList { u"chip 1"_s, u"chip 5"_s } << 0 << -1 << u"CLLLLL"_s;
    QTest::newRow("the current chip stays") << none << QStringList { u"chip 0"_s } << 0 << -1 << u"CLLLLL"_s;
    QTest::newRow("back on Profile does nothing") << none << QStringList { u"back"_s } << 0 << -1 << u"CLLLLL"_s;
    // Next marks the step being left as reached, then moves on: leaving step 0 gives current 1 and
    // reach 0.
    QTest::newRow("one Next reaches Education") << none << QStringList { u"next"_s } << 1 << 0 << u"RCLLLL"_s;
    // Two Nexts lead to step 2 with reach 1, then back leads to step 1. The reach stays at 1, so
    // chip 2 remains open.
    QTest::newRow("back keeps the reach")
        << none << QStringList { u"next"_s, u"next"_s, u"back"_s } << 1 << 1 << u"RCRLLL"_s;
    // The parentheses matter: QStringList(5, text) holds five copies of the text. Five presses
    // leave steps 0 to 4, so the reach is 4 on arriving at Preview; the sixth press in the next
    // row raises it to 5 without moving.
    QTest::newRow("Next on 4 leads to Preview") << none << QStringList(5, u"next"_s) << 5 << 4 << u"RRRRRC"_s;
    QTest::newRow("Next on 5 stays and reaches 5") << none << QStringList(6, u"next"_s) << 5 << 5 << u"RRRRRC"_s;
    QTest::newRow("name and experience reach Skills") << nameAndExperience << QStringList() << 0 << 2 << u"CRRRLL"_s;
    QTest::newRow("a chip within reach opens")
        << nameAndExperience << QStringList { u"chip 3"_s } << 3 << 2 << u"RRRCLL"_s;
    QTest::newRow("a chip beyond reach does not")
        << nameAndExperience << QStringList { u"chip 4"_s } << 0 << 2 << u"CRRRLL"_s;
    QTest::newRow("activities open everything") << activities << QStringList { u"chip 5"_s } << 5 << 5 << u"RRRRRC"_s;
}

void TstResumeWizard::navigation()
{
    QFETCH(QJsonObject, loaded);
    QFETCH(QStringList, actions);
    QFETCH(int, current);
    QFETCH(int, reached);
    QFETCH(QString, chips);
    answerProfile(loaded);
    const std::unique_ptr<ResumeBuilderScreen> screen = openWizard(QSize(1000, 700));
    QVERIFY(screen);
    // Chips get real mouse clicks, since a locked chip ignoring the click is part of what is
    // tested. The number starts after the five characters of "chip ". Any word other than "chip N"
    // and "next" is taken as back.
    for (const QString& action : actions) {
        if (action.startsWith(u"chip "))
            QTest::mouseClick(screen->chip(action.mid(5).toInt()), Qt::LeftButton);
        else if (action == u"next")
            screen->nextStep();
        else
            screen->previousStep();
    }
    QCOMPARE(screen->currentStep(), current);
    QCOMPARE(screen->maxReachedStep(), reached);
    QCOMPARE(chipStates(*screen), chips);
    // The step shown is the current one's.
    static const char* const kViews[]
        = { "ProfileStep", "EducationStep", "ExperienceStep", "SkillsStep", "ActivitiesStep", "PreviewStep" };
    // The view may be put in place after currentStep() has already changed, hence the wait.
    QTRY_VERIFY(screen->stepView());
    // QCOMPARE compares C strings by content, not by pointer. The names above have to stay in step
    // order because current indexes them.
    QCOMPARE(screen->stepView()->metaObject()->className(), kViews[current]);
    QVERIFY(screen->stepView()->isVisible());
    // The Preview step shows the full preview; the compact form belongs to the panel beside the
    // other steps.
    if (current == 5)
        QVERIFY(!qobject_cast<PreviewStep*>(screen->stepView())->isCompact());
}

void TstResumeWizard::sidePreview_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("shown");
    // 900 and 901 pin both sides of the boundary: the side preview needs a window wider than 900.
    QTest::newRow("900: the form only") << 900 << 0 << false;
    QTest::newRow("901: with the preview") << 901 << 0 << true;
    QTest::newRow("1280 on an entry step") << 1280 << 2 << true;
    // Wide enough for the side preview, yet it is hidden because the step itself is the preview.
    QTest::newRow("1280 on Preview: the full one only") << 1280 << 5 << false;
}

void TstResumeWizard::sidePreview()
{
    QFETCH(int, width);
    QFETCH(int, step);
    QFETCH(bool, shown);
    answerProfile(message({}));
    const std::unique_ptr<ResumeBuilderScreen> screen = openWizard(QSize(width, 700));
    QVERIFY(screen);
    for (int i = 0; i < step; ++i)
        screen->nextStep();
    QCOMPARE(screen->showsSidePreview(), shown);
    // The panel exists even when it is not shown, so tests and the screen can rely on a non-null
    // pointer and check visibility separately.
    QVERIFY(screen->sidePreview());
    QCOMPARE(screen->sidePreview()->isVisible(), shown);
    QVERIFY(screen->sidePreview()->isCompact());
    // The window's width counts, and a resize changes it.
    setWindowSize(QSize(shown ? 900 : 1280, 700));
    // The resize crosses the boundary in the opposite direction: 901 shrinks to 900 and hides the
    // panel, 900 grows to 1280 and shows it. On Preview the panel stays hidden at any of these
    // widths, so the flipped expectation does not apply there.
    if (step != 5) {
        QCOMPARE(screen->sidePreview()->isVisible(), !shown);
    }
}

void TstResumeWizard::spinnerWhileLoadingAndNewRecordRebuildsTheForm()
{
    const std::unique_ptr<ResumeBuilderScreen> screen = openWizard(QSize(1280, 720));
    QVERIFY(screen);
    QVERIFY(!screen->showsLoading());
    // A QPointer turns null when its widget is destroyed, which is how the test below tells a
    // rebuilt form from one that was merely refilled.
    QPointer<QWidget> before = screen->stepView();
    QCOMPARE(textOf(before, u"name"_s), u"Amara Okafor"_s);

    // A slow load: the whole screen is the spinner meanwhile, and the new record's form follows.
    m_profile = message(QJsonObject { { u"name"_s, u"Amara N. Okafor"_s } });
    StubAnswer slow = StubAnswer::json(QJsonObject { { u"status"_s, u"success"_s }, { u"message"_s, m_profile } });
    // Long enough for the loading state to be observed before the answer arrives.
    slow.delayMs = 300;
    m_stub.script(kApis, u"get_profile_case"_s, slow, 1);
    // Started without being awaited: the call runs up to its first suspension and returns, so the
    // next line sees the load in progress. The failing load further down is waited for instead, as
    // only its outcome matters.
    resume().ensureLoaded();
    QVERIFY(screen->showsLoading());
    QTRY_VERIFY(!screen->showsLoading());
    // The old form may be deleted a little after the spinner has gone, so its end is awaited.
    QTRY_VERIFY(!before);
    QCOMPARE(textOf(screen->stepView(), u"name"_s), u"Amara N. Okafor"_s);

    // A load that fails keeps the form as it is, with what was typed.
    QPointer<QWidget> kept = screen->stepView();
    m_stub.script(kApis, u"get_profile_case"_s, StubAnswer::json(QJsonObject { { u"status"_s, u"error"_s } }), 1);
    QCoro::waitFor(resume().ensureLoaded());
    // Gives a pending deletion the chance to happen; without this pass, kept could still look
    // alive although its widget was already due to go.
    QTest::qWait(0);
    QVERIFY(kept);
    QCOMPARE(screen->stepView(), kept.data());
}

void TstResumeWizard::typingKeepsFocusAndThePreviewFollows()
{
    answerProfile(message({}));
    const std::unique_ptr<ResumeBuilderScreen> screen = openWizard(QSize(1280, 720));
    QVERIFY(screen);
    QApplication::setActiveWindow(screen.get());
    // A widget has keyboard focus only in the active window, so the focus checks below would fail
    // without this.
    QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    QVERIFY(screen->showsSidePreview());
    ProfileStep* step = profileStep(*screen);
    QVERIFY(step);
    auto* editor = qobject_cast<QLineEdit*>(editorOf(step, u"name"_s));
    QVERIFY(editor);
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    auto* previewName = screen->sidePreview()->findChild<QLabel*>(u"previewName"_s);
    QVERIFY(previewName);
    // Becomes null if a keystroke causes the form to be rebuilt, even if a new editor with the
    // same text takes its place.
    const QPointer<QLineEdit> same(editor);
    const QString typed = u"Ada Lovelace"_s;
    // No event loop turn is made between the key and the checks, so the editor, the record, the
    // profile data and the preview must all follow within the key event. After "Ada " the record
    // keeps the trailing blank while the preview shows "ADA", trimmed and in capitals.
    for (qsizetype i = 0; i < typed.size(); ++i) {
        QTest::keyClick(editor, typed.at(i).toLatin1());
        const QString sofar = typed.left(i + 1);
        QVERIFY(same);
        QVERIFY(editor->hasFocus());
        QCOMPARE(editor->text(), sofar);
        QCOMPARE(editor->cursorPosition(), int(sofar.size()));
        QCOMPARE(resume().resumeData()->text(u"name"_s), sofar);
        QCOMPARE(profile().profileData().value(u"name"_s), sofar);
        QCOMPARE(previewName->text(), sofar.trimmed().toUpper());
    }
    // An edit in the middle keeps the cursor where it was typed.
    editor->setCursorPosition(3);
    // Typed after "Ada", the X leaves the cursor at 4. Had the new value been written back with
    // setText, the cursor would have jumped to the end, at 13, which typing at the end cannot
    // reveal.
    QTest::keyClick(editor, 'X');
    QCOMPARE(editor->text(), u"AdaX Lovelace"_s);
    QCOMPARE(editor->cursorPosition(), 4);
    QVERIFY(editor->hasFocus());
    QCOMPARE(previewName->text(), u"ADAX LOVELACE"_s);
    QCOMPARE(screen->stepView(), static_cast<QWidget*>(step));
}

void TstResumeWizard::previewFollowsLongTypingCalmly()
{
    answerProfile(message(QJsonObject { { u"name"_s, u"Amara Okafor"_s } }));
    const std::unique_ptr<ResumeBuilderScreen> screen = openWizard(QSize(1280, 720));
    QVERIFY(screen);
    QApplication::setActiveWindow(screen.get());
    QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    // An activity with a long description, the kind a student pastes in and then goes on with.
    const QString sentence = u"Organised the weekly debates, trained the new members and kept the club's accounts. "_s;
    // The sentence has 84 characters, so the loop stops after 21 of them, at 1764.
    QString description;
    while (description.size() < 1700)
        description += sentence;
    const auto activity = [](const char* id, const QString& title, const QString& text) {
        return ResumeEntry::create(QJsonObject { { u"id"_s, QString::fromLatin1(id) }, { u"activity"_s, title },
            { u"organizationClub"_s, u"Student Union"_s }, { u"description"_s, text } });
    };
    // The three descriptions differ in length, so the full text identifies one editor below. The
    // edited activity is the last one, which the check on entries().last() relies on. The record
    // has to be filled before the Nexts, so that the activities step is built with these entries.
    resume().updateField(u"extraCurricular"_s,
        ResumeEntryList { activity("5", u"Chess Club"_s, sentence),
            activity("6", u"Volunteering"_s, sentence.repeated(4)),
            activity("7", u"Debating Society"_s, description) });
    for (int i = 0; i < 4; ++i)
        screen->nextStep();
    // Any editor will do as a start; the loop then picks the one holding the long description. If
    // none does, the comparison after it fails.
    auto* editor = screen->stepView()->findChild<QPlainTextEdit*>(u"editor"_s, Qt::FindChildrenRecursively);
    QVERIFY(editor);
    for (QPlainTextEdit* area : screen->stepView()->findChildren<QPlainTextEdit*>())
        if (area->toPlainText() == description)
            editor = area;
    QCOMPARE(editor->toPlainText(), description);
    PreviewStep* preview = screen->sidePreview();
    QVERIFY(preview && preview->isVisible());
    auto* scroll = preview->findChild<QScrollArea*>(u"previewScroll"_s);
    QVERIFY(scroll);
    // Looks the labels up afresh at each call, because a rebuild of the sheet replaces them and a
    // kept pointer would dangle.
    const auto previewShows = [preview](const QString& text) {
        for (const QLabel* label : preview->findChildren<QLabel*>())
            if (label->isVisible() && label->text().contains(text))
                return true;
        return false;
    };
    QTRY_VERIFY(previewShows(u"Debating Society"_s));
    // The reader is down at the activities.
    QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 100);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    // The typed text may make the sheet longer, so the scroll range can change; the position has
    // to stay at this value all the same.
    const int readAt = scroll->verticalScrollBar()->value();

    // Each time the sheet under the name is made anew, it comes into the sheet.
    struct SheetCount final : QObject {
        int made = 0;
        // ChildAdded is sent at the moment of parenting, so a body is counted only if it already
        // carries its object name when it enters the sheet. Naming it afterwards would leave the
        // count at 0 and fail the test.
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::ChildAdded
                && static_cast<QChildEvent*>(event)->child()->objectName() == u"sheetBody")
                ++made;
            // False lets the sheet go on to handle the event itself; the filter merely watches.
            return false;
        }
    } count;
    QWidget* sheet = preview->findChild<QWidget*>(u"resumeSheet"_s);
    QVERIFY(sheet);
    // Installed after the first full display has been awaited, so that the building of the sheet
    // for the opened step is mostly outside the count.
    sheet->installEventFilter(&count);

    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    const QString typed = u" Led the team to regional finals twice, and we won"_s;
    // Fifty keys are far more than the rebuilds allowed, so rebuilding at each key would stand
    // out.
    QCOMPARE(typed.size(), 50);
    QElapsedTimer typing;
    typing.start();
    for (const QChar c : typed) {
        QTest::keyClick(editor, c.toLatin1());
        QCoreApplication::processEvents(); // a key an event-loop turn, as a person types
    }
    const qint64 elapsed = typing.elapsed();
    // The record must hold the whole text as soon as typing stops. Only the preview may lag
    // behind, hence the wait on the next line.
    QCOMPARE(resume().resumeData()->entries(u"extraCurricular"_s).last()->text(u"description"_s), description + typed);
    QTRY_VERIFY(previewShows(u"regional finals twice, and we won"_s));
    // One rebuild for each wait the typing spanned, and the one at its end (and one still due from
    // opening the step); not one a key. Qt's timers of this kind may fire up to 5 % early, so a wait
    // counts from 95 % of its length (a slow machine's long typing spans more of them).
    const qint64 bound = 2 + elapsed * 100 / (PreviewStep::kSheetRebuildMs * 95);
    // The division is in whole numbers: typing that lasted 1.9 waits gives 190 / 95 = 2, so up to
    // 4 rebuilds are accepted. At least one is required, since the new text cannot have reached
    // the sheet otherwise.
    QVERIFY2(
        count.made >= 1 && count.made <= bound, qPrintable(u"%1 rebuilds in %2 ms"_s.arg(count.made).arg(elapsed)));
    // The preview stayed where the reader was.
    QCOMPARE(scroll->verticalScrollBar()->value(), readAt);
    sheet->removeEventFilter(&count);
}

void TstResumeWizard::inputLimits_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("typed");
    // Expected both in the field and in the record, so a refused character must not slip into the
    // data either.
    QTest::addColumn<QString>("shown");
    // The plus counts towards the limit: of the five characters typed, the first four stay.
    QTest::newRow("country code: +1234 is cut to 4") << u"countryCode"_s << u"+1234"_s << u"+123"_s;
    QTest::newRow("country code: letters refused") << u"countryCode"_s << u"9a2b"_s << u"92"_s;
    // The refused plus is dropped alone; the digit after it is still accepted.
    QTest::newRow("country code: a plus only first") << u"countryCode"_s << u"12+3"_s << u"123"_s;
    QTest::newRow("city code: 4 digits") << u"cityCode"_s << u"42135"_s << u"4213"_s;
    QTest::newRow("city code: no plus, no letters") << u"cityCode"_s << u"+4x2"_s << u"42"_s;
    QTest::newRow("phone: 11 digits") << u"contactNumber"_s << u"030012345678"_s << u"03001234567"_s;
    QTest::newRow("phone: no dash, no plus") << u"contactNumber"_s << u"+0300-123"_s << u"0300123"_s;
    QTest::newRow("name takes anything") << u"name"_s << u"O'Brien-Smith 3"_s << u"O'Brien-Smith 3"_s;
}

void TstResumeWizard::inputLimits()
{
    QFETCH(QString, key);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    // Starts from empty fields, because digits from the default record would use up part of the
    // limit.
    answerProfile(message({}));
    const std::unique_ptr<ResumeBuilderScreen> screen = openWizard(QSize(800, 620));
    QVERIFY(screen);
    ProfileStep* step = profileStep(*screen);
    QVERIFY(step);
    QWidget* editor = editorOf(step, key);
    QVERIFY(editor);
    // Sends one key event per character, so the limits act on single characters: "9a2b" loses the
    // two letters and keeps "92".
    QTest::keyClicks(editor, typed);
    QCOMPARE(textOf(step, key), shown);
    QCOMPARE(resume().resumeData()->text(key), shown);
}

void TstResumeWizard::validation_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: valid
    const QString email = u"Enter a valid email address."_s;
    // Taken from the step itself, so a change of wording there needs no change in these rows.
    const QString linkedIn = ProfileStep::linkedInMessage();
    QTest::newRow("e-mail: a www. address passes the filter, not the pattern")
        << u"email"_s << u"www.velmora.example"_s << email;
    QTest::newRow("e-mail: the student's own address") << u"email"_s << u"demo.student@velmora.example"_s << QString();
    QTest::newRow("e-mail: dots, dashes, digits") << u"email"_s << u"a.b-c9@mail-1.edu.pk"_s << QString();
    QTest::newRow("e-mail: a one-letter ending") << u"email"_s << u"amara@velmora.x"_s << email;
    QTest::newRow("e-mail: no @") << u"email"_s << u"amara.velmora.example"_s << email;
    QTest::newRow("e-mail: blanks around are trimmed") << u"email"_s << u"  amara@mail.com  "_s << QString();
    // This text fails the address pattern as well; the script message has to win, which fixes the
    // order of the two checks.
    QTest::newRow("e-mail: the filter's message first")
        << u"email"_s << u"<img src=x onclick=x>"_s << u"Email Address cannot contain scripts or event handlers."_s;
    QTest::newRow("LinkedIn: https, www, /in/, slash")
        << u"linkedinUrl"_s << u"https://www.linkedin.com/in/amara-okafor/"_s << QString();
    QTest::newRow("LinkedIn: bare host") << u"linkedinUrl"_s << u"linkedin.com/in/amara99"_s << QString();
    QTest::newRow("LinkedIn: any letter case")
        << u"linkedinUrl"_s << u"HTTP://LinkedIn.COM/Company/kovra"_s << QString();
    QTest::newRow("LinkedIn: pub and profile") << u"linkedinUrl"_s << u"linkedin.com/pub/a_b"_s << QString();
    QTest::newRow("LinkedIn: another section") << u"linkedinUrl"_s << u"https://linkedin.com/feed/amara"_s << linkedIn;
    QTest::newRow("LinkedIn: another host") << u"linkedinUrl"_s << u"https://example.com/in/amara"_s << linkedIn;
    // A dot is refused in the last part of the address, while dashes, underscores and digits are
    // accepted by the rows above.
    QTest::newRow("LinkedIn: a name with a dot") << u"linkedinUrl"_s << u"linkedin.com/in/amara.ok"_s << linkedIn;
    QTest::newRow("name: no links") << u"name"_s << u"Amara https://x.example"_s
                                    << u"Full Name cannot contain web links or URLs."_s;
    QTest::newRow("address: no scripts") << u"address"_s << u"<script>alert(1)</script>"_s
                                         << u"Address cannot contain scripts or event handlers."_s;
    QTest::newRow("bio: no links") << u"bio"_s << u"see www.example.com"_s
                                   << u"Bio / Summary cannot contain web links or URLs."_s;
    QTest::newRow("bio: plain text") << u"bio"_s << u"Building tools for students."_s << QString();
}

void TstResumeWizard::validation()
{
    QFETCH(QString, key);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    // Qualified because the fetched column named message hides the function of the same name.
    answerProfile(wizard::message({}));
    const std::unique_ptr<ResumeBuilderScreen> screen = openWizard(QSize(1280, 720));
    QVERIFY(screen);
    ProfileStep* step = profileStep(*screen);
    QVERIFY(step);
    // Checked as it is typed.
    QTest::keyClicks(editorOf(step, key), typed);
    QCOMPARE(errorOf(step, key), message);
    // And again on Save: an invalid form sends nothing.
    QCOMPARE(step->validateForm(), message.isEmpty());
    // Rows with a valid value skip the click, as it would start a real save.
    if (!message.isEmpty()) {
        QTest::mouseClick(step->findChild<QAbstractButton*>(u"nextButton"_s), Qt::LeftButton);
        // Leaves time for a wrongly sent request to reach the stub; checking at once could miss
        // it.
        QTest::qWait(50);
        QVERIFY(m_stub.requestsTo(kApis, u"insert_profile_info"_s).isEmpty());
        QCOMPARE(screen->currentStep(), 0);
    }
    // An emptied field is valid again.
    if (auto* line = qobject_cast<QLineEdit*>(editorOf(step, key))) {
        // Emptied through key events, so the check made while typing runs again and has to
        // withdraw its message.
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
    } else {
        // The bio is a multi-line editor, which is no QLineEdit and needs its own branch.
        auto* area = qobject_cast<QPlainTextEdit*>(editorOf(step, key));
        area->selectAll();
        QTest::keyClick(area, Qt::Key_Backspace);
    }
    QCOMPARE(errorOf(step, key), QString());
}

void TstResumeWizard::saveReplies_data()
{
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("snack"); // a trailing "*": only its beginning is fixed
    const QString ok = u"Profile updated successfully!"_s;
    // Passes the text on unparsed, so a row can also send an empty body along with its status
    // code.
    const auto body = [](const char* text, int status = 200) { return StubAnswer::raw(text, status); };
    // The verdict depends on the body's "status": "success" in any letter case, or 200 as text or
    // number. The HTTP code must be acceptable as well, as the 204 and 500 rows show.
    QTest::newRow("success") << body(R"({"status": "success"})") << true << ok;
    QTest::newRow("SUCCESS in capitals") << body(R"({"status": "SUCCESS"})") << true << ok;
    QTest::newRow("201 created") << body(R"({"status": "success"})", 201) << true << ok;
    QTest::newRow("\"200\" as text") << body(R"({"status": "200"})") << true << ok;
    QTest::newRow("200 as a number") << body(R"({"status": 200})") << true << ok;
    // The content type does not decide whether the body is read as JSON.
    QTest::newRow("JSON sent as plain text")
        << StubAnswer::raw(R"({"status": "success"})", 200, "text/html") << true << ok;
    QTest::newRow("ok is no success") << body(R"({"status": "ok"})") << false << u"Failed to update profile."_s;
    QTest::newRow("refused with a message")
        << body(R"({"status": "error", "message": "Invalid phone number"})") << false << u"Invalid phone number"_s;
    QTest::newRow("refused without a message")
        << body(R"({"status": "error"})") << false << u"Failed to update profile."_s;
    QTest::newRow("204") << body("", 204) << false << u"Server error (204)."_s;
    // The body claims success, yet the HTTP status wins and the body is not consulted for the
    // message.
    QTest::newRow("500") << body(R"({"status": "success"})", 500) << false << u"Server error (Unknown)."_s;
    QTest::newRow("a dropped connection") << StubAnswer::dropped() << false << u"Server error (Unknown)."_s;
    // The text after the colon comes from the failure itself, so only the beginning is compared.
    QTest::newRow("a body that is no JSON")
        << StubAnswer::raw("<html>oops</html>", 200, "text/html") << false << u"An error occurred: *"_s;
}

void TstResumeWizard::saveReplies()
{
    QFETCH(StubAnswer, answer);
    QFETCH(bool, saved);
    QFETCH(QString, snack);
    // The network layer sends a request once more when its connection closes without an answer.
    m_stub.script(kApis, u"insert_profile_info"_s, answer, answer.dropConnection ? 2 : 1);
    const std::unique_ptr<ResumeBuilderScreen> screen = openWizard(QSize(1280, 720));
    QVERIFY(screen);
    ProfileStep* step = profileStep(*screen);
    QVERIFY(step);
    auto* save = step->findChild<QAbstractButton*>(u"nextButton"_s);
    // No event loop turn follows the click before the next checks, so the saving state must be
    // entered within the click itself.
    QTest::mouseClick(save, Qt::LeftButton);
    // One save at a time: the button gives way to the progress ring.
    QVERIFY(profile().isLoading());
    // isVisibleTo(step) asks about the button's own state within the step, whether or not the
    // window is on the screen.
    QVERIFY(!save->isVisibleTo(step));
    QVERIFY(step->findChild<QWidget*>(u"savingIndicator"_s)->isVisibleTo(step));
    QTRY_VERIFY_WITH_TIMEOUT(!profile().isLoading(), 15000);
    platform::SnackBar* bar = nullptr;
    // The extra parentheses mark the assignment as intended. The lookup is repeated until a bar
    // exists, and the pointer is then used for the checks below.
    QTRY_VERIFY((bar = platform::SnackBar::current(screen.get())));
    // chopped(1) takes the star off, leaving the fixed beginning.
    if (snack.endsWith(u'*'))
        QVERIFY2(bar->message().startsWith(snack.chopped(1)), qPrintable(bar->message()));
    else
        QCOMPARE(bar->message(), snack);
    QCOMPARE(bar->options().durationMs, 4000);
    // Compares two truth values: the red background must appear on failure and must not appear on
    // success.
    QCOMPARE(bar->options().background == AppColors::red.color(), !saved);
    QCOMPARE(screen->currentStep(), saved ? 1 : 0);
    QCOMPARE(screen->maxReachedStep(), 0); // the record has a name; a save adds no reach beyond Profile
    if (!saved) {
        QCOMPARE(profile().errorMessage().isEmpty(), false);
        QVERIFY(save->isVisibleTo(step)); // the student can correct and save again
    }
    // A successful save reloads nothing.
    QCOMPARE(m_stub.requestsTo(kApis, u"get_profile_case"_s).size(), 1);
}

void TstResumeWizard::sentFields_data()
{
    QTest::addColumn<QString>("edit"); // key=text typed into the form, or empty
    QTest::addColumn<bool>("pick");
    QTest::addColumn<QStringList>("fields");
    // The parts are compared in order, so these three have to lead the request. The student id
    // comes from the login that init() stores.
    const QStringList head { u"what_data=insert_profile_info"_s, u"std_id=10452"_s, u"auth_token="_s + kToken };
    // What the form shows goes out, edited or not; "extension" has no field and keeps its value.
    const QStringList untouched = head
        + QStringList { u"name=Amara Okafor"_s, u"linkedin_url="_s, u"bio="_s, u"countryCode=+92"_s, u"cityCode=42"_s,
              u"contactNumber=3001234567"_s, u"extension=7"_s, u"address=3 Quay Street"_s };
    QTest::newRow("untouched fields carry the record's values") << QString() << false << untouched;
    QStringList edited = untouched;
    // Index 7 is the city code: three entries of head, then name, linkedin_url, bio and
    // countryCode. Typing 13 behind the record's 42 gives 4213, which just fits the four-digit
    // limit.
    edited[7] = u"cityCode=4213"_s;
    QTest::newRow("an edit goes out with the rest") << u"cityCode=13"_s << false << edited;
    QTest::newRow("a picked photo under its base name")
        << QString() << true << untouched + QStringList { u"profile_pic=@photo.png"_s };
}

void TstResumeWizard::sentFields()
{
    QFETCH(QString, edit);
    QFETCH(bool, pick);
    QFETCH(QStringList, fields);
    // Has to exist before the camera button is clicked, so that the test answers the file request
    // instead of a person.
    platform::FileDialogTestDouble dialogs;
    const QString photo = m_files.filePath(u"photo.png"_s);
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // The picture must really be on disk, because its bytes are read back and compared with the
    // uploaded part.
    QVERIFY(picture.save(photo));
    const std::unique_ptr<ResumeBuilderScreen> screen = openWizard(QSize(1280, 720));
    QVERIFY(screen);
    ProfileStep* step = profileStep(*screen);
    QVERIFY(step);
    if (!edit.isEmpty()) {
        // Splits at the first "=": the key before it, the text to type after it.
        const QString key = edit.section(u'=', 0, 0);
        auto* line = qobject_cast<QLineEdit*>(editorOf(step, key));
        // The cursor is put at the end so that the keys add to the value already there.
        line->setCursorPosition(line->text().size());
        QTest::keyClicks(line, edit.section(u'=', 1));
    }
    if (pick) {
        // The answer is laid ready before the click that asks for it.
        dialogs.answerPath(photo);
        QTest::mouseClick(step->findChild<QAbstractButton*>(u"cameraButton"_s), Qt::LeftButton);
        QTRY_COMPARE(step->pickedImage().value_or(QString()), photo);
        QCOMPARE(dialogs.requests().size(), 1);
        QVERIFY(dialogs.requests().first().options.extensions.contains(u"png"_s));
        // Until it is saved, the record holds the local path of the picked photo, which is also
        // how a later visit finds it; photoCircle covers that case.
        QCOMPARE(resume().resumeData()->text(u"profilePic"_s), photo);
    }
    QTest::mouseClick(step->findChild<QAbstractButton*>(u"nextButton"_s), Qt::LeftButton);
    QTRY_COMPARE(m_stub.requestsTo(kApis, u"insert_profile_info"_s).size(), 1);
    const RecordedRequest request = m_stub.requestsTo(kApis, u"insert_profile_info"_s).first();
    QCOMPARE(request.method, u"POST"_s);
    // Compares the whole list, so an additional, missing or reordered field fails. The record's
    // e-mail address is not among the fields sent.
    QCOMPARE(fieldsOf(request), fields);
    if (pick) {
        // The photo is the last part, after all the text fields.
        const RecordedPart& file = request.parts.last();
        QFile original(photo);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(file.data, original.readAll());
    }
    // Waits for the reply to be handled, so the save is not cut off by the end of the test.
    QTRY_COMPARE(screen->currentStep(), 1);
}

void TstResumeWizard::withoutAStudentIdNothingIsSent()
{
    const std::unique_ptr<ResumeBuilderScreen> screen = openWizard(QSize(1280, 720));
    QVERIFY(screen);
    ProfileStep* step = profileStep(*screen);
    QVERIFY(step);
    // Changed only after the screen has loaded with a proper login, so it is the save that meets
    // the missing id. init() restores the login for the next test.
    platform::PreferenceStore::instance().setString(PreferenceKeys::loginResponse, uR"({"name": "Amara"})"_s);
    QTest::mouseClick(step->findChild<QAbstractButton*>(u"nextButton"_s), Qt::LeftButton);
    platform::SnackBar* bar = nullptr;
    QTRY_VERIFY((bar = platform::SnackBar::current(screen.get())));
    QCOMPARE(bar->message(), u"Failed to update profile."_s);
    // Unlike a save refused by the backend, this one leaves no error message in the profile state;
    // the bar alone tells the student.
    QCOMPARE(profile().errorMessage(), QString());
    QVERIFY(!profile().isLoading());
    QVERIFY(m_stub.requestsTo(kApis, u"insert_profile_info"_s).isEmpty());
    QCOMPARE(screen->currentStep(), 0);
}

void TstResumeWizard::photoCircle_data()
{
    // Words in braces are placeholders that photoCircle expands. The addresses and file paths are
    // settled at run time, and both the input and the expected address use them.
    QTest::addColumn<QString>("profilePic");
    QTest::addColumn<QString>("network"); // the address loaded, or empty: no network picture
    QTest::addColumn<bool>("picture"); // a local picture shown (else the person icon)
    QTest::newRow("none: the person icon") << QString() << QString() << false;
    QTest::newRow("an http address") << u"{origin}/images/me.png"_s << u"{origin}/images/me.png"_s << false;
    // The id between /d/ and /view is carried over to the image host; the rest of the path is
    // dropped.
    QTest::newRow("a share link is converted")
        << u"https://{sharehost}/file/d/abc_12-Z/view"_s << u"https://{imagehost}/d/abc_12-Z"_s << false;
    QTest::newRow("a file of this computer") << u"{file}"_s << QString() << true;
    // A path with no file behind it falls back to the icon and must not be tried as a network
    // address.
    QTest::newRow("a file that is gone") << u"{gone}"_s << QString() << false;
}

void TstResumeWizard::photoCircle()
{
    QFETCH(QString, profilePic);
    QFETCH(QString, network);
    QFETCH(bool, picture);
    const QString file = m_files.filePath(u"earlier.png"_s);
    QImage image(30, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(file));
    // Takes the text by value because replace() changes it in place. Texts without a placeholder,
    // the empty one included, come back unchanged.
    const auto expand = [&](QString text) {
        return text.replace(u"{origin}"_s, m_stub.origin())
            .replace(u"{file}"_s, file)
            .replace(u"{gone}"_s, m_files.filePath(u"gone.png"_s))
            .replace(u"{sharehost}"_s, BuildSettings::FILE_SHARING_HOST())
            .replace(u"{imagehost}"_s, BuildSettings::FILE_SHARING_IMAGE_HOST());
    };
    // Answers with bytes that are no image, so the request succeeds but decoding must fail.
    m_stub.serveBytes(u"/images/me.png"_s, QByteArray("not a picture"), "image/png");
    const std::unique_ptr<ResumeBuilderScreen> screen = openWizard(QSize(1280, 720));
    QVERIFY(screen);
    // A photo picked in an earlier visit is a path in the record; the step reads it when built.
    resume().updateField(u"profilePic"_s, QJsonValue(expand(profilePic)));
    // Leaving Profile and coming back builds a new ProfileStep, which then reads the path just put
    // into the record.
    screen->nextStep();
    screen->previousStep();
    QTRY_VERIFY(profileStep(*screen));
    ProfileStep* step = profileStep(*screen);
    QWidget* circle = step->findChild<QWidget*>(u"profileImage"_s);
    QVERIFY(circle);
    // The circle is a NetworkImage only when there is an address to load. For a local file or the
    // icon the cast gives null, which the next line treats as an empty address.
    auto* remote = qobject_cast<platform::NetworkImage*>(circle);
    QCOMPARE(remote ? remote->url().toString() : QString(), expand(network));
    // Limited to the stub's own address: the converted share link is checked for its URL alone,
    // not for how its loading ends.
    if (remote && network.startsWith(m_stub.origin())) // the bytes are no picture: the icon
        QTRY_COMPARE(remote->state(), platform::NetworkImage::State::Failed);
    if (!remote) {
        // The circle shows the photo's red, or the grey of the person icon.
        const QImage shown = circle->grab().toImage();
        // The point lies halfway across and a quarter of the way down, as fractions of the grabbed
        // image, so it holds at any screen scale. Pure red passes with 255 and 0; a grey has equal
        // red and green, so it cannot be above 200 and below 60 at once.
        const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 4);
        QCOMPARE(centre.red() > 200 && centre.green() < 60, picture);
    }
}

// The moc output has to be included below because the Q_OBJECT class is declared in a .cpp file
// rather than in a header.
QTEST_MAIN(TstResumeWizard)
#include "tst_resume_wizard.moc"
