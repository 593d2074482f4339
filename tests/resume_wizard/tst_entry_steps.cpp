/*
 * Tests the wizard's four list steps, education, experience, skills and activities, against a stub
 * backend that is answered from the test's own members. A test fills m_profile and m_options,
 * opens the wizard on a step with openStep, edits its cards and presses Next, then checks three
 * places: the widgets, the shared record behind resume() and the requests the stub received.
 * frame() runs the behaviour the steps have in common for all of them, with the differences held
 * in the Kind table; the other tests cover what is special to a step. The profile has to be
 * prepared before openStep, because the wizard loads it when it opens.
 */
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>

#include <memory>

#include "../widgets/ui_kit_support.h"
#include "app/constants/app_colors.h"
#include "app/providers/activities_provider.h"
#include "app/providers/education_provider.h"
#include "app/providers/experience_provider.h"
#include "app/providers/skills_provider.h"
#include "backend_stub.h"
#include "core/data/preference_keys.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/drop_down_wheel.h"
#include "platform/ui/navigator.h"
#include "platform/ui/snack_bar.h"
#include "platform/widgets/date_picker_dialog.h"
#include "presentation/screens/career/resume_builder/activities_step.h"
#include "presentation/screens/career/resume_builder/date_input_field.h"
#include "presentation/screens/career/resume_builder/dated_entry_step.h"
#include "presentation/screens/career/resume_builder/education_step.h"
#include "presentation/screens/career/resume_builder/entry_step.h"
#include "presentation/screens/career/resume_builder/experience_step.h"
#include "presentation/screens/career/resume_builder/form_dropdown_field.h"
#include "presentation/screens/career/resume_builder/form_switch.h"
#include "presentation/screens/career/resume_builder/form_text_field.h"
#include "presentation/widgets/input_frame.h"
#include "presentation/screens/career/resume_builder/other_dropdown.h"
#include "wizard_support.h"

using namespace Qt::StringLiterals;
using namespace wizard;

namespace {

// The error bar's red.
const QColor kRed = AppColors::red.color();

// What the tests need to tell the four steps apart.
struct Kind {
    // The step's index in the wizard, 1 to 4.
    int step;
    QString replyKey; // the list's key in the profile reply
    // The list's key in the loaded record; for activities it differs from the reply's,
    // "extraCurricular" against "extra_curricular".
    QString recordKey;
    // The request name under which entries of this kind are inserted, updated and deleted alike.
    QString whatData;
    QJsonObject saved; // an entry the backend holds
    // True when a single card shows its bin as well; for the other kinds the bin appears once
    // there are two cards.
    bool binAlways;
    // The bar after an accepted save; empty when the step leads on without one.
    QString savedText;
    // The step's own error text, shown when the provider has none.
    QString saveFallback;
};

// Ordered by step without gaps, so kinds().at(step - 1) is the entry of a step;
// aWebAddressBlocksNext relies on that.
const QList<Kind>& kinds()
{
    // Static, because callers keep references to its entries.
    static const QList<Kind> all {
        { 1, u"education"_s, u"education"_s, u"insert_education_post"_s,
            QJsonObject { { u"id"_s, 11 }, { u"school"_s, u"Velmora College"_s }, { u"program"_s, u"BS CS"_s },
                { u"status"_s, u"Enrolled"_s }, { u"educationStartDate"_s, u"2021-09-01"_s } },
            false, QString(), u"Failed to save education details."_s },
        { 2, u"experience"_s, u"experience"_s, u"insert_experience_post"_s,
            QJsonObject { { u"id"_s, 21 }, { u"company"_s, u"Harbour Labs"_s }, { u"designation"_s, u"Intern"_s },
                { u"jobStartDate"_s, u"2024-06-01"_s }, { u"jobEndDate"_s, u"2024-08-31"_s } },
            false, QString(), u"Failed to save experience details."_s },
        { 3, u"skills"_s, u"skills"_s, u"insert_skills_post"_s,
            QJsonObject { { u"id"_s, 31 }, { u"skillName"_s, u"Languages"_s }, { u"custom"_s, u"English"_s },
                { u"skillLevel"_s, u"Expert"_s } },
            true, u"Skills saved successfully!"_s, u"Failed to save skills."_s },
        { 4, u"extra_curricular"_s, u"extraCurricular"_s, u"insert_extra_curricular_post"_s,
            QJsonObject { { u"id"_s, 41 }, { u"activity"_s, u"Debating"_s },
                { u"organization_club"_s, u"Debate Society"_s }, { u"description"_s, u"Captain"_s } },
            true, u"Activities saved successfully!"_s, u"Failed to save activities."_s },
    };
    return all;
}

// Text that is not a JSON object gives an empty object and no error, so a typing mistake in a
// test's literal shows up later as missing fields.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

// Accepts a null parent and then returns null.
QAbstractButton* button(QWidget* in, const QString& name)
{
    return in ? in->findChild<QAbstractButton*>(name) : nullptr;
}

// A missing editor gives "<no field>" and not an empty text, so a check for an empty field cannot
// pass because the field is gone.
QString shown(QWidget* card, const QString& key)
{
    QWidget* e = entryEditor(card, key);
    if (auto* line = qobject_cast<QLineEdit*>(e))
        return line->text();
    if (auto* area = qobject_cast<QPlainTextEdit*>(e))
        return area->toPlainText();
    return u"<no field>"_s;
}

// Empty when there is no field, no error label or a hidden one. isHidden() asks about the label
// itself, so the result does not change when a parent is not on screen.
QString errorShown(QWidget* card, const QString& key)
{
    QWidget* field = card->findChild<QWidget*>(u"field_"_s + key);
    auto* error = field ? field->findChild<QLabel*>(u"inputErrorText"_s) : nullptr;
    return error && !error->isHidden() ? error->text() : QString();
}

// Types at the cursor and clears nothing; tests that replace a text select it first. A missing
// editor fails the test but leaves just this helper.
void type(QWidget* card, const QString& key, const QString& text)
{
    QWidget* e = entryEditor(card, key);
    QVERIFY2(e, qPrintable(key));
    QTest::keyClicks(e, text);
}

FormDropdownField* dropdown(QWidget* card, const QString& valueKey)
{
    return entryDropdown(card, valueKey);
}

// Fails with the item's name when the drop-down does not offer it.
void choose(FormDropdownField* field, const QString& item)
{
    QVERIFY2(chooseItem(field, item), qPrintable(item));
}

}

// The stub's handlers are installed once and read m_profile, m_options and m_nextId at each
// request. init() refills the first two for each data row, while m_nextId goes on counting through
// the run, so ids given out are not repeated.
class TstEntrySteps final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void frame_data();
    void frame();
    void removingACardKeepsEveryOtherCardsText();
    void aSaveThatReloadsTheRecordStillLeadsOn();
    void otherDropdown_data();
    void otherDropdown();
    void optionsLoadingShowsASpinner();
    void dates_data();
    void dates();
    void readDate_data();
    void readDate();
    void currentlyWorking();
    void skillsCards();
    void activitiesCards();
    void aWebAddressBlocksNext_data();
    void aWebAddressBlocksNext();

private:
    // The wizard in a navigator (the date picker opens over it), on `step`.
    EntryStep* openStep(int step, QSize size = QSize(1280, 720));
    // Sets one list of the profile the backend will report. It shows from the next load on, so it
    // belongs before openStep().
    void answerList(const QString& replyKey, const QJsonArray& entries);
    // Waits up to five seconds for a bar and returns null if none comes. A test that expects no
    // bar asks SnackBar::current() directly instead.
    platform::SnackBar* snack();

    BackendStub m_stub;
    // The profile reply's "message". A test may change it while the wizard is open, to shape what
    // a reload brings.
    QJsonObject m_profile;
    // The drop-down lists, keyed by the "type" a request asks for.
    QHash<QString, QJsonArray> m_options;
    // Raised before use, so the first inserted entry gets 501, well away from the ids the tests
    // load.
    int m_nextId = 500;
    std::unique_ptr<platform::Navigator> m_nav;
    // Owned by the navigator; it points nowhere once m_nav is reset.
    ResumeBuilderScreen* m_screen = nullptr;
};

void TstEntrySteps::initTestCase()
{
    // Clears preferences left by an earlier run before init() stores the login.
    QDir(QFileInfo(platform::PreferenceStore::filePath()).absolutePath()).removeRecursively();
    uikit::loadFonts();
    // The address used next comes from the running server, so it has to listen first.
    QVERIFY(m_stub.listenLocal() != 0);
    qputenv("VELMORA_BASE_URL", m_stub.apiBase().toUtf8());
    qputenv("VELMORA_API_TIMEOUT_MS", "10000");
    // A type that is not in m_options gets an empty list with status 200, not an error.
    m_stub.setHandler(kApis, u"get_form_options"_s, [this](const RecordedRequest& r) {
        return StubAnswer::json(
            QJsonObject { { u"status"_s, 200 }, { u"data"_s, m_options.value(r.value(u"type"_s)) } });
    });
    m_stub.setHandler(kApis, u"get_profile_case"_s, [this](const RecordedRequest&) {
        return StubAnswer::json(QJsonObject { { u"status"_s, u"success"_s }, { u"message"_s, m_profile } });
    });
    // The backend takes every entry; a new one gets an id.
    for (const Kind& kind : kinds()) {
        // Four handlers, one for each kind, share this code. It tells the operation by "types"
        // alone and does not look at the entry's fields; tests that need a refusal script one.
        m_stub.setHandler(kApis, kind.whatData, [this](const RecordedRequest& r) {
            const QString types = r.value(u"types"_s);
            if (types == u"delete")
                return StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"message"_s, u"Deleted"_s } });
            if (types == u"update")
                return StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"message"_s, u"Updated"_s } });
            // Whatever is neither a delete nor an update counts as an insert, and the reply's
            // insert_id is what makes the entry's next save an update.
            return StubAnswer::json(QJsonObject {
                { u"status"_s, 200 }, { u"message"_s, u"Inserted successfully"_s }, { u"insert_id"_s, ++m_nextId } });
        });
    }
}

void TstEntrySteps::init()
{
    // The "fallback text" rows overwrite the login, so it is stored afresh for each row.
    platform::PreferenceStore::instance().setString(PreferenceKeys::loginResponse, kLogin);
    platform::PreferenceStore::instance().setString(PreferenceKeys::authToken, kToken);
    // Holds a name but none of the four lists; tests that load no entries count on starting with
    // an empty step.
    m_profile = message(QJsonObject { { u"name"_s, u"Amara Okafor"_s } });
    m_options = {
        { u"institute"_s, QJsonArray { QJsonObject { { u"title"_s, u"Velmora College"_s } } } },
        { u"qualification"_s,
            QJsonArray { QJsonObject { { u"title"_s, u"BS CS"_s } }, QJsonObject { { u"title"_s, u"BBA"_s } } } },
        { u"result_status"_s,
            QJsonArray {
                QJsonObject { { u"title"_s, u"Enrolled"_s } }, QJsonObject { { u"title"_s, u"Completed"_s } } } },
        { u"experience"_s, QJsonArray { QJsonObject { { u"title"_s, u"Internship"_s } } } },
    };
    // The record and the four entry providers live in the registry beyond a test. Without the
    // resets the next row would start with the previous one's entries or error texts.
    resume().reset();
    for (ResumeEntryProvider* p : std::initializer_list<ResumeEntryProvider*> {
             &AppProvider::registry().of<EducationProvider>(), &AppProvider::registry().of<ExperienceProvider>(),
             &AppProvider::registry().of<SkillsProvider>(), &AppProvider::registry().of<ActivitiesProvider>() })
        p->reset();
    // A scripted answer that was not used up would otherwise be given to a request of the next
    // row.
    m_stub.clearScripts();
    m_stub.clearRequests();
}

void TstEntrySteps::cleanup()
{
    // Cleared before the navigator deletes the screen it points to.
    m_screen = nullptr;
    m_nav.reset();
    // The bars of one test must not queue before the next one's.
    QTest::qWait(0);
}

void TstEntrySteps::answerList(const QString& replyKey, const QJsonArray& entries)
{
    m_profile.insert(replyKey, entries);
}

// Returns null if the wizard does not appear, does not load within ten seconds or shows something
// else than an entry step; callers check for that.
EntryStep* TstEntrySteps::openStep(int step, QSize size)
{
    setWindowSize(size);
    m_nav = uikit::makeNavigator(
        size, [](const QString& name) { return name == u"/resume" ? new ResumeBuilderScreen : nullptr; });
    m_nav->show();
    m_nav->pushNamed(u"/resume"_s);
    // qWaitFor is used because this function has to return a value, which the QTRY macros do not
    // allow.
    if (!QTest::qWaitFor([this] { return (m_screen = m_nav->findChild<ResumeBuilderScreen*>()); }))
        return nullptr;
    if (!QTest::qWaitFor([this] { return m_screen->isLoaded(); }, 10000))
        return nullptr;
    // Moves through the screen itself and not through the Next button, so the steps passed on the
    // way save nothing and leave no requests behind.
    for (int i = 0; i < step; ++i)
        m_screen->nextStep();
    return qobject_cast<EntryStep*>(m_screen->stepView());
}

platform::SnackBar* TstEntrySteps::snack()
{
    platform::SnackBar* bar = nullptr;
    if (!QTest::qWaitFor([&] { return (bar = platform::SnackBar::current(m_nav.get())); }, 5000))
        return nullptr;
    return bar;
}

void TstEntrySteps::frame_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("scenario");
    // Nine scenarios times four kinds give 36 rows, tagged with the step's name and the scenario.
    // frame() compares the scenario by its text, so a name changed here must be changed there as
    // well.
    const QStringList scenarios { u"bins"_s, u"empty list leads on"_s, u"refused save"_s, u"fallback text"_s,
        u"unsaved delete"_s, u"saved delete"_s, u"failed delete"_s, u"accepted save"_s, u"bins during a save"_s };
    for (int k = 0; k < kinds().size(); ++k)
        for (const QString& scenario : scenarios)
            QTest::newRow(qPrintable(ResumeBuilderScreen::steps().at(kinds().at(k).step) + u": "_s + scenario))
                << k << scenario;
}

void TstEntrySteps::frame()
{
    QFETCH(int, kind);
    QFETCH(QString, scenario);
    const Kind& k = kinds().at(kind);
    // Every scenario but the one for an empty list starts with a single saved entry, which carries
    // an id.
    if (scenario != u"empty list leads on")
        answerList(k.replyKey, QJsonArray { k.saved });
    EntryStep* step = openStep(k.step);
    QVERIFY(step);
    const QString what = k.whatData;
    // Asked anew each time, because adding and deleting change the list.
    const auto cards = [&] { return step->cards(); };
    const auto sent = [&] { return m_stub.requestsTo(kApis, what); };

    if (scenario == u"bins") {
        QCOMPARE(cards().size(), 1);
        QCOMPARE(cards().first()->title()->text(),
            k.step == 1       ? u"Education #1"_s
                : k.step == 2 ? u"Experience #1"_s
                : k.step == 3 ? u"Skill #1"_s
                              : u"Activity #1"_s);
        // With one card the kinds differ; after a second one is added, the loop below expects a
        // bin on both cards of either sort.
        QCOMPARE(cards().first()->binButton()->isVisibleTo(step), k.binAlways);
        QTest::mouseClick(step->addButton(), Qt::LeftButton);
        QCOMPARE(cards().size(), 2);
        QVERIFY(cards().at(1)->title()->text().endsWith(u"#2"_s));
        // A bin belongs to its card, so both are looked at, the loaded one as well as the new one.
        for (EntryCard* card : cards())
            QVERIFY(card->binButton()->isVisibleTo(step));
        // The new entry is in the record at once.
        QCOMPARE(resume().resumeData()->entries(k.recordKey).size(), 2);
        QVERIFY(sent().isEmpty());
        return;
    }
    if (scenario == u"empty list leads on") {
        QCOMPARE(cards().size(), 0);
        QTest::mouseClick(button(step, u"nextButton"_s), Qt::LeftButton);
        // Nothing to save means nothing to wait for from the backend: the step leads on with no
        // request and no bar.
        QTRY_COMPARE(m_screen->currentStep(), k.step + 1);
        QVERIFY(sent().isEmpty());
        QVERIFY(!platform::SnackBar::current(m_nav.get()));
        return;
    }
    if (scenario == u"refused save" || scenario == u"fallback text") {
        if (scenario == u"refused save") {
            // The scripted answer takes the place of the handler's for this request.
            m_stub.script(kApis, what,
                StubAnswer::json(QJsonObject { { u"status"_s, u"error"_s }, { u"message"_s, u"Duplicate entry"_s } }));
        } else {
            // Without a student id nothing is sent and the provider has no text: the step's own.
            platform::PreferenceStore::instance().setString(PreferenceKeys::loginResponse, uR"({"name": "A"})"_s);
        }
        QTest::mouseClick(button(step, u"nextButton"_s), Qt::LeftButton);
        platform::SnackBar* bar = snack();
        QVERIFY(bar);
        QCOMPARE(bar->message(), scenario == u"refused save" ? u"Duplicate entry"_s : k.saveFallback);
        QCOMPARE(bar->options().background, kRed);
        QCOMPARE(m_screen->currentStep(), k.step);
        // The same widget must still be there, not a rebuilt one, so that nothing the student
        // typed is lost by a refusal.
        QCOMPARE(m_screen->stepView(), static_cast<QWidget*>(step));
        QCOMPARE(cards().size(), 1);
        QVERIFY(button(step, u"nextButton"_s)->isVisibleTo(step)); // to correct and save again
        // The refused save reached the backend once; without a student id it did not get that far.
        QCOMPARE(sent().size(), scenario == u"refused save" ? 1 : 0);
        return;
    }
    if (scenario == u"unsaved delete") {
        QTest::mouseClick(step->addButton(), Qt::LeftButton);
        QCOMPARE(cards().size(), 2);
        // Kept to compare the pointer later: deleting the other card must not build this one
        // again.
        EntryCard* kept = cards().first();
        QTest::mouseClick(cards().at(1)->binButton(), Qt::LeftButton);
        QCOMPARE(cards().size(), 1); // at once: nothing to ask the backend
        QCOMPARE(cards().first(), kept);
        QCOMPARE(resume().resumeData()->entries(k.recordKey).size(), 1);
        QVERIFY(sent().isEmpty());
        return;
    }
    if (scenario == u"saved delete" || scenario == u"failed delete") {
        const bool fails = scenario == u"failed delete";
        if (fails)
            m_stub.script(kApis, what,
                StubAnswer::json(QJsonObject { { u"status"_s, u"error"_s }, { u"message"_s, u"Cannot delete"_s } }));
        QTest::mouseClick(step->addButton(), Qt::LeftButton);
        // The unsaved card added second. After the first is deleted, it must be the same widget,
        // moved up and renumbered.
        EntryCard* added = cards().at(1);
        QTest::mouseClick(cards().first()->binButton(), Qt::LeftButton);
        // A saved entry has to be deleted at the backend first, so the card goes when the reply
        // arrives and not on the click.
        QTRY_COMPARE(sent().size(), 1);
        const RecordedRequest request = sent().first();
        QCOMPARE(request.value(u"types"_s), u"delete"_s);
        // The id is a number in the loaded entry and a text in the request, for example 11 and
        // "11", hence the way through QVariant.
        QCOMPARE(request.value(u"id"_s), k.saved.value(u"id"_s).toVariant().toString());
        if (fails) {
            platform::SnackBar* bar = snack();
            QVERIFY(bar);
            QCOMPARE(bar->message(), u"Cannot delete"_s);
            QCOMPARE(bar->options().background, kRed);
            // A refused delete leaves both cards, and further down both entries in the record.
            QCOMPARE(cards().size(), 2);
        } else {
            QTRY_COMPARE(cards().size(), 1);
            QCOMPARE(cards().first(), added);
            QCOMPARE(cards().first()->title()->text().right(2), u"#1"_s);
        }
        QCOMPARE(resume().resumeData()->entries(k.recordKey).size(), fails ? 2 : 1);
        return;
    }
    if (scenario == u"accepted save") {
        QTest::mouseClick(button(step, u"nextButton"_s), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_screen->currentStep(), k.step + 1, 10000);
        QCOMPARE(sent().size(), 1);
        // The loaded entry has an id, so it is saved as an update and not inserted a second time.
        QCOMPARE(sent().first().value(u"types"_s), u"update"_s);
        platform::SnackBar* bar = platform::SnackBar::current(m_nav.get());
        // Education and experience lead on silently, skills and activities confirm with a bar.
        // That it differs from the red bar tells it apart from a failure.
        if (k.savedText.isEmpty()) {
            QVERIFY(!bar);
        } else {
            QVERIFY(bar);
            QCOMPARE(bar->message(), k.savedText);
            QCOMPARE(bar->options().durationMs, 4000);
            QVERIFY(bar->options().background != kRed);
        }
        return;
    }
    if (scenario == u"bins during a save") {
        // A second card makes the bins visible for all four kinds.
        QTest::mouseClick(step->addButton(), Qt::LeftButton);
        // The count of 2 provides a refusal for either card should both be sent. The 300 ms leave
        // time to look at the step while the save is running.
        m_stub.script(kApis, what,
            delayed(StubAnswer::json(QJsonObject { { u"status"_s, u"error"_s }, { u"message"_s, u"Slow no"_s } }), 300),
            2);
        QTest::mouseClick(button(step, u"nextButton"_s), Qt::LeftButton);
        // The action row gives way to the progress ring, and no bin can remove an entry whose
        // insert may still be on its way.
        QVERIFY(!button(step, u"nextButton"_s)->isVisibleTo(step));
        QVERIFY(step->findChild<QWidget*>(u"savingIndicator"_s)->isVisibleTo(step));
        for (EntryCard* card : cards()) {
            QVERIFY(card->binButton()->isVisibleTo(step));
            QVERIFY(!card->binButton()->isEnabled());
        }
        // A click on the disabled bin must change nothing.
        QTest::mouseClick(cards().at(1)->binButton(), Qt::LeftButton);
        QCOMPARE(cards().size(), 2);
        // Waiting for the error bar is how the test knows that the save has ended; the bins may be
        // enabled again from then on.
        QVERIFY(snack());
        for (EntryCard* card : cards())
            QVERIFY(card->binButton()->isEnabled());
        QVERIFY(button(step, u"nextButton"_s)->isVisibleTo(step));
        return;
    }
    // Reached when a scenario name in frame_data() matches none of the branches, which would
    // otherwise pass without a check.
    QFAIL("unknown scenario");
}

void TstEntrySteps::removingACardKeepsEveryOtherCardsText()
{
    // Two saved entries with different texts, so that a card showing its neighbour's content after
    // the delete would be noticed.
    answerList(u"experience"_s,
        QJsonArray { json(R"({"id": 21, "company": "Harbour Labs", "designation": "Intern", "summary": "Tools"})"),
            json(R"({"id": 22, "company": "Kovra", "designation": "Analyst", "summary": "Reports"})") });
    EntryStep* step = openStep(2);
    QVERIFY(step);
    QCOMPARE(step->cards().size(), 2);
    // An unsaved third one, typed into: its text must stay with it as well.
    QTest::mouseClick(step->addButton(), Qt::LeftButton);
    // The pointer is compared again after the typing and after the delete.
    EntryCard* third = step->cards().at(2);
    type(third, u"company"_s, u"Nordwind"_s);
    type(third, u"summary"_s, u"Plans"_s);
    // A keystroke builds no card again.
    QCOMPARE(step->cards().at(2), third);
    // Typing reaches the record at once, without a save.
    QCOMPARE(resume().resumeData()->entries(u"experience"_s).at(2)->text(u"company"_s), u"Nordwind"_s);

    // Deletes the first of three. Its entry has an id, so the card goes after the backend's reply.
    QTest::mouseClick(step->cards().first()->binButton(), Qt::LeftButton);
    QTRY_COMPARE(step->cards().size(), 2);
    EntryCard* first = step->cards().first();
    // The cards left are numbered anew from 1: what was "Experience #2" is now "Experience #1" but
    // keeps Kovra's texts.
    QCOMPARE(first->title()->text(), u"Experience #1"_s);
    QCOMPARE(shown(first, u"company"_s), u"Kovra"_s);
    QCOMPARE(shown(first, u"designation"_s), u"Analyst"_s);
    QCOMPARE(shown(first, u"summary"_s), u"Reports"_s);
    EntryCard* second = step->cards().at(1);
    // The typed-in card is the same widget in a new place, so its text survives although it was
    // not saved.
    QCOMPARE(second, third);
    QCOMPARE(second->title()->text(), u"Experience #2"_s);
    QCOMPARE(shown(second, u"company"_s), u"Nordwind"_s);
    QCOMPARE(shown(second, u"summary"_s), u"Plans"_s);
    const ResumeEntryList left = resume().resumeData()->entries(u"experience"_s);
    QCOMPARE(left.size(), 2);
    QCOMPARE(left.first()->text(u"company"_s), u"Kovra"_s);
}

void TstEntrySteps::aSaveThatReloadsTheRecordStillLeadsOn()
{
    // A new education entry is taken without an id coming back: the record is loaded again in the
    // middle of the save, and that load holds the entry the backend stored, once.
    EntryStep* step = openStep(1);
    QVERIFY(step);
    // "Velmora College" comes from the backend's list, so it cannot be chosen before that list has
    // arrived.
    QTRY_VERIFY_WITH_TIMEOUT(!resume().isOptionsLoading(u"institute"_s), 10000);
    QTest::mouseClick(step->addButton(), Qt::LeftButton);
    choose(dropdown(step->cards().first(), u"school"_s), u"Velmora College"_s);
    // Counted before the save, to show below that the save caused exactly one more load.
    const qsizetype loads = m_stub.requestsTo(kApis, u"get_profile_case"_s).size();
    // Status 200 but no insert_id, so the step cannot learn the new entry's id from this reply.
    m_stub.script(kApis, u"insert_education_post"_s,
        StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"message"_s, u"Inserted successfully"_s } }));
    // What the reload will bring: the same school with id 77, as though the backend had stored it.
    // It also has a start date that was not typed, which shows later that the card holds the
    // loaded entry.
    m_profile.insert(u"education"_s,
        QJsonArray { json(R"({"id": 77, "school": "Velmora College", "educationStartDate": "2021-09-01"})") });
    QTest::mouseClick(button(step, u"nextButton"_s), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_screen->currentStep(), 2, 10000);
    // One insert in spite of the record being replaced meanwhile; a second one would store the
    // entry twice.
    QCOMPARE(m_stub.requestsTo(kApis, u"insert_education_post"_s).size(), 1);
    QCOMPARE(m_stub.requestsTo(kApis, u"get_profile_case"_s).size(), loads + 1);
    const ResumeEntryList education = resume().resumeData()->entries(u"education"_s);
    // The unsaved entry must not stay beside the loaded one.
    QCOMPARE(education.size(), 1);
    QCOMPARE(education.first()->text(u"id"_s), u"77"_s);
    // Back on the step: the saved entry once, and its next save is an update.
    m_screen->previousStep();
    QTRY_VERIFY(qobject_cast<EntryStep*>(m_screen->stepView()));
    // The step is looked up again, because the pointer from before leaving it may no longer be
    // valid.
    step = qobject_cast<EntryStep*>(m_screen->stepView());
    QCOMPARE(step->cards().size(), 1);
    QCOMPARE(step->cards().first()->findChild<DateInputField*>(u"startDate"_s)->text(), u"2021-09-01"_s);
    // Both saves use the same request name, so the counts below need a fresh start.
    m_stub.clearRequests();
    QTest::mouseClick(button(step, u"nextButton"_s), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_screen->currentStep(), 2, 10000);
    QCOMPARE(m_stub.requestsTo(kApis, u"insert_education_post"_s).size(), 1);
    QCOMPARE(m_stub.requestsTo(kApis, u"insert_education_post"_s).first().value(u"types"_s), u"update"_s);
}

void TstEntrySteps::otherDropdown_data()
{
    QTest::addColumn<QJsonObject>("entry"); // the education entry loaded
    QTest::addColumn<QStringList>("items"); // of the Field of Study drop-down
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("customShown");
    // The backend lists "BS CS" and "BBA"; "Other" is added at the end by the drop-down.
    QTest::newRow("Other appended when missing")
        << json(R"({"id": 1, "program": "BBA"})") << QStringList { u"BS CS"_s, u"BBA"_s, u"Other"_s } << u"BBA"_s
        << false;
    // An empty choice still offers the complete list.
    QTest::newRow("nothing chosen: the hint")
        << json(R"({"id": 1})") << QStringList { u"BS CS"_s, u"BBA"_s, u"Other"_s } << QString() << false;
    // A saved value the list no longer has is put in front, so that opening the card does not lose
    // it.
    QTest::newRow("a stale saved value first")
        << json(R"({"id": 1, "program": "Pre-Medical"})")
        << QStringList { u"Pre-Medical"_s, u"BS CS"_s, u"BBA"_s, u"Other"_s } << u"Pre-Medical"_s << false;
    // "OTHER" counts as "Other" whatever its case, and is not added as an item of its own.
    QTest::newRow("OTHER: Other with the custom field")
        << json(R"({"id": 1, "program": "OTHER", "customProgram": "Law"})")
        << QStringList { u"BS CS"_s, u"BBA"_s, u"Other"_s } << u"Other"_s << true;
    // Here program holds the typed text and the flag says that it is custom, so "Law" must not
    // appear in the list the way a stale value does.
    QTest::newRow("the flag: Other, the value not in front")
        << json(R"({"id": 1, "program": "Law", "isCustomProgram": true, "customProgram": "Law"})")
        << QStringList { u"BS CS"_s, u"BBA"_s, u"Other"_s } << u"Other"_s << true;
}

void TstEntrySteps::otherDropdown()
{
    QFETCH(QJsonObject, entry);
    QFETCH(QStringList, items);
    QFETCH(QString, choice);
    QFETCH(bool, customShown);
    answerList(u"education"_s, QJsonArray { entry });
    EntryStep* step = openStep(1);
    QVERIFY(step);
    // Before the list has arrived the items would not match the expected ones.
    QTRY_VERIFY_WITH_TIMEOUT(!resume().isOptionsLoading(u"qualification"_s), 10000);
    EntryCard* card = step->cards().first();
    FormDropdownField* program = dropdown(card, u"program"_s);
    QVERIFY(program);
    QCOMPARE(program->items(), items);
    QCOMPARE(program->currentText(), choice);
    QCOMPARE(program->comboBox()->placeholderText(), u"Select Field of Study"_s);
    QCOMPARE(entryEditor(card, u"customProgram"_s)->isVisibleTo(step), customShown);

    // Other: the flag, the value "Other", and the custom field with its own label. A value that
    // says "other" shows the field already, and it stays while the student types into it.
    const ResumeEntryPtr stored = card->entry();
    // The rows that already stand on "Other" skip the choice and go straight to the typing.
    if (!customShown) {
        choose(program, u"Other"_s);
        QVERIFY(stored->isTrue(u"isCustomProgram"_s));
        QCOMPARE(stored->text(u"program"_s), u"Other"_s);
    }
    QVERIFY(entryEditor(card, u"customProgram"_s)->isVisibleTo(step));
    QCOMPARE(card->findChild<FormTextField*>(u"field_customProgram"_s)->frame()->label(), u"Type Field of Study"_s);
    auto* custom = qobject_cast<QLineEdit*>(entryEditor(card, u"customProgram"_s));
    // Replaces what is there, such as "Law" in the last two rows.
    custom->selectAll();
    QTest::keyClicks(custom, u"Maritime Law"_s);
    // The typed text is kept under both keys: program is what gets sent, customProgram is what
    // refills the field.
    QCOMPARE(stored->text(u"customProgram"_s), u"Maritime Law"_s);
    QCOMPARE(stored->text(u"program"_s), u"Maritime Law"_s);
    QVERIFY(custom->isVisibleTo(step)); // still Other while it is typed
    QVERIFY(stored->isTrue(u"isCustomProgram"_s));
    // program no longer reads "Other" at this point, so the drop-down has to go by the flag.
    QCOMPARE(program->currentText(), u"Other"_s);
    QTest::mouseClick(button(step, u"nextButton"_s), Qt::LeftButton);
    QTRY_COMPARE(m_stub.requestsTo(kApis, u"insert_education_post"_s).size(), 1);
    QCOMPARE(m_stub.requestsTo(kApis, u"insert_education_post"_s).first().value(u"program"_s), u"Maritime Law"_s);
    QTRY_COMPARE(m_screen->currentStep(), 2);

    // Back to a listed choice: the custom text stays but is no longer sent.
    m_screen->previousStep();
    QTRY_VERIFY(qobject_cast<EntryStep*>(m_screen->stepView()));
    // The step was left and entered again, so its card is fetched anew.
    card = qobject_cast<EntryStep*>(m_screen->stepView())->cards().first();
    choose(dropdown(card, u"program"_s), u"BBA"_s);
    QVERIFY(!card->entry()->isTrue(u"isCustomProgram"_s));
    QCOMPARE(card->entry()->text(u"program"_s), u"BBA"_s);
    // The typed text is kept for a later return to "Other", while program holds the listed choice
    // again.
    QCOMPARE(card->entry()->text(u"customProgram"_s), u"Maritime Law"_s);
    QVERIFY(!entryEditor(card, u"customProgram"_s)->isVisibleTo(card));
}

void TstEntrySteps::optionsLoadingShowsASpinner()
{
    answerList(u"education"_s, QJsonArray { json(R"({"id": 1})") });
    EntryStep* step = openStep(1);
    QVERIFY(step);
    // The first load must have ended, so that the spinner seen below belongs to the second one.
    QTRY_VERIFY_WITH_TIMEOUT(!resume().isOptionsLoading(u"institute"_s), 10000);
    EntryCard* card = step->cards().first();
    auto* institute = card->findChild<OtherDropdown*>(u"choice_school"_s);
    QVERIFY(institute);
    QVERIFY(!institute->loadingIndicator()->isVisibleTo(step));
    // The list loads again, slowly, and comes back empty.
    m_stub.script(kApis, u"get_form_options"_s,
        delayed(StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"data"_s, QJsonArray {} } }), 300));
    // The task is held in a variable so that the test can look at the card while the load is under
    // way and wait for its end afterwards.
    QCoro::Task<> loading = resume().fetchFormOptions(u"institute"_s);
    QVERIFY(resume().isOptionsLoading(u"institute"_s));
    // The spinner takes the drop-down's place for this list alone.
    QVERIFY(institute->loadingIndicator()->isVisibleTo(step));
    QVERIFY(!institute->dropdown()->isVisibleTo(step));
    // The other drop-downs stay.
    QVERIFY(card->findChild<OtherDropdown*>(u"choice_program"_s)->dropdown()->isVisibleTo(step));
    QCoro::waitFor(loading);
    QVERIFY(!institute->loadingIndicator()->isVisibleTo(step));
    QVERIFY(institute->dropdown()->isVisibleTo(step));
    // An empty list offers only "Other".
    QCOMPARE(institute->dropdown()->items(), QStringList { u"Other"_s });
    // A list that loads again changes the drop-down but builds no new card, so typed text and
    // focus are not lost.
    QCOMPARE(step->cards().first(), card);
}

void TstEntrySteps::dates_data()
{
    QTest::addColumn<int>("kind"); // 1 education, 2 experience
    QTest::addColumn<QJsonObject>("entry");
    QTest::addColumn<QString>("field"); // "startDate" or "endDate"
    QTest::addColumn<QDate>("opensAt");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QDate>("pick"); // invalid: cancel
    QTest::addColumn<QJsonObject>("after"); // the entry's keys that must hold these texts
    QTest::addColumn<QStringList>("sent"); // field=value of the save that follows

    // The range the picker offers when no start date narrows it.
    const QDate d1980(1980, 1, 1);
    const QDate d2035(2035, 1, 1);
    // The new start, 2020-09-01, lies after the end of 2019-06-30, so the end is emptied and sent
    // empty.
    QTest::newRow("a start after the end empties the end")
        << 1 << json(R"({"id": 1, "startDate": "2019-01-10", "endDate": "2019-06-30"})") << u"startDate"_s
        << QDate(2019, 1, 10) << d1980 << d2035 << QDate(2020, 9, 1)
        << json(R"({"startDate": "2020-09-01", "endDate": ""})")
        << QStringList { u"educationStartDate=2020-09-01"_s, u"educationEndDate="_s };
    // With no end stored the picker opens at today, and the stored start has become its first day.
    QTest::newRow("the end then starts no earlier than the start")
        << 1 << json(R"({"id": 1, "startDate": "2020-09-01", "endDate": ""})") << u"endDate"_s << QDate::currentDate()
        << QDate(2020, 9, 1) << d2035 << QDate(2024, 6, 30) << json(R"({"endDate": "2024-06-30"})")
        << QStringList { u"educationEndDate=2024-06-30"_s };
    // Opening at today would put the selection before the first selectable day, so the later start
    // is used. The pick is invalid, so the test cancels, and the end stays empty.
    QTest::newRow("an empty end before the start opens at the start")
        << 2 << json(R"({"id": 1, "jobStartDate": "2030-03-01"})") << u"endDate"_s << QDate(2030, 3, 1)
        << QDate(2030, 3, 1) << d2035 << QDate() << json(R"({"jobStartDate": "2030-03-01"})")
        << QStringList { u"jobEndDate="_s };
    // Equal dates are a valid range: the end is emptied when the start is later, not when it is
    // the same day.
    QTest::newRow("an end equal to the new start stays")
        << 1 << json(R"({"id": 1, "startDate": "2019-01-10", "endDate": "2020-09-01"})") << u"startDate"_s
        << QDate(2019, 1, 10) << d1980 << d2035 << QDate(2020, 9, 1) << json(R"({"endDate": "2020-09-01"})")
        << QStringList { u"educationEndDate=2020-09-01"_s };
    // The start is read from educationStartDate but written to startDate. The request must take
    // the newly written one, 2018-09-03, and not the old value that may still be in the entry.
    QTest::newRow("only educationStartDate: opens there, stored under startDate")
        << 1 << json(R"({"id": 1, "educationStartDate": "2018-09-01"})") << u"startDate"_s << QDate(2018, 9, 1) << d1980
        << d2035 << QDate(2018, 9, 3) << json(R"({"startDate": "2018-09-03"})")
        << QStringList { u"educationStartDate=2018-09-03"_s };
    // The time is dropped for the calendar only: after a cancel the stored text and the one sent
    // still carry it.
    QTest::newRow("a loaded date with a time")
        << 1 << json(R"({"id": 1, "educationStartDate": "2018-09-01T00:00:00Z"})") << u"startDate"_s
        << QDate(2018, 9, 1) << d1980 << d2035 << QDate() << json(R"({"educationStartDate": "2018-09-01T00:00:00Z"})")
        << QStringList { u"educationStartDate=2018-09-01T00:00:00Z"_s };
    // For experience the start is read from startDate and written to jobStartDate, but the end is
    // emptied under endDate, the key it was found in. Emptying jobEndDate alone would leave
    // 2019-03-01 to be read again.
    QTest::newRow("a loaded end before the new start is emptied where it was read")
        << 2 << json(R"({"id": 1, "startDate": "2019-01-01", "endDate": "2019-03-01"})") << u"startDate"_s
        << QDate(2019, 1, 1) << d1980 << d2035 << QDate(2019, 5, 1)
        << json(R"({"jobStartDate": "2019-05-01", "endDate": ""})")
        << QStringList { u"jobStartDate=2019-05-01"_s, u"jobEndDate="_s };
    // The picker opens at the stored end and starts at the stored start; leaving it by Cancel
    // keeps both texts.
    QTest::newRow("cancel changes nothing")
        << 2 << json(R"({"id": 1, "jobStartDate": "2024-06-01", "jobEndDate": "2024-08-31"})") << u"endDate"_s
        << QDate(2024, 8, 31) << QDate(2024, 6, 1) << d2035 << QDate()
        << json(R"({"jobStartDate": "2024-06-01", "jobEndDate": "2024-08-31"})")
        << QStringList { u"jobEndDate=2024-08-31"_s };
    // The start of 2036 is past the usual last day in 2035. The last day moves up to the start, so
    // the range is that single day and not an empty one.
    QTest::newRow("a start after the last day still leaves the end a day")
        << 2 << json(R"({"id": 1, "jobStartDate": "2036-02-01"})") << u"endDate"_s << QDate(2036, 2, 1)
        << QDate(2036, 2, 1) << QDate(2036, 2, 1) << QDate(2036, 2, 1) << json(R"({"jobEndDate": "2036-02-01"})")
        << QStringList { u"jobEndDate=2036-02-01"_s };
}

void TstEntrySteps::dates()
{
    QFETCH(int, kind);
    QFETCH(QJsonObject, entry);
    QFETCH(QString, field);
    QFETCH(QDate, opensAt);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QDate, pick);
    QFETCH(QJsonObject, after);
    QFETCH(QStringList, sent);
    answerList(kind == 1 ? u"education"_s : u"experience"_s, QJsonArray { entry });
    EntryStep* step = openStep(kind);
    QVERIFY(step);
    EntryCard* card = step->cards().first();
    auto* box = card->findChild<DateInputField*>(field);
    QVERIFY(box);
    // The click goes to the line edit inside the field, where a student would click.
    QTest::mouseClick(box->editor(), Qt::LeftButton);
    platform::DatePickerDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = m_nav->findChild<platform::DatePickerDialog*>()));
    // Opening day and both limits are checked before a date is picked, since setSelectedDate would
    // change the first.
    QCOMPARE(dialog->calendar()->selectedDate(), opensAt);
    QCOMPARE(dialog->calendar()->minimumDate(), first);
    QCOMPARE(dialog->calendar()->maximumDate(), last);
    // The wizard's look: its size limits and the larger text.
    QCOMPARE(dialog->textScale(), 1.05);
    QVERIFY2(dialog->width() >= 380 && dialog->width() <= 460, qPrintable(QString::number(dialog->width())));
    QVERIFY2(dialog->height() >= 460 && dialog->height() <= 520, qPrintable(QString::number(dialog->height())));
    if (pick.isValid()) {
        dialog->calendar()->setSelectedDate(pick);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    } else {
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    }
    // The date is stored when the dialog ends, so the entry is looked at after it is gone.
    QTRY_VERIFY(!m_nav->findChild<platform::DatePickerDialog*>());
    const ResumeEntryPtr stored = resume().resumeData()->entries(kind == 1 ? u"education"_s : u"experience"_s).first();
    // Covers just the keys the row names; other keys of the entry are not compared.
    for (auto it = after.begin(); it != after.end(); ++it)
        QCOMPARE(stored->text(it.key()), it.value().toString());
    // The boxes show what is stored.
    QCOMPARE(box->text(),
        DatedEntryStep::storedDate(
            *stored, kind == 1 ? EducationStep::keys() : ExperienceStep::keys(), field == u"endDate"));
    // The save shows which of the several date keys ends up in the request.
    QTest::mouseClick(button(step, u"nextButton"_s), Qt::LeftButton);
    const QString what = kind == 1 ? u"insert_education_post"_s : u"insert_experience_post"_s;
    QTRY_COMPARE(m_stub.requestsTo(kApis, what).size(), 1);
    const RecordedRequest request = m_stub.requestsTo(kApis, what).first();
    // The name is the part before the first "=". Pairs such as "jobEndDate=" expect the field to
    // be empty.
    for (const QString& pair : sent)
        QCOMPARE(pair.section(u'=', 0, 0) + u'=' + request.value(pair.section(u'=', 0, 0)), pair);
}

void TstEntrySteps::readDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("plain") << u"2021-09-01"_s << QDate(2021, 9, 1);
    QTest::newRow("basic form") << u"20210901"_s << QDate(2021, 9, 1);
    // The date part is taken as written, and the time and zone after it are ignored.
    QTest::newRow("with a time and zone") << u"2021-09-01T10:15:00+05:00"_s << QDate(2021, 9, 1);
    QTest::newRow("with a blank and a time") << u"2021-09-01 10:15:00"_s << QDate(2021, 9, 1);
    QTest::newRow("fractions and Z") << u"2021-09-01T10:15:00.250Z"_s << QDate(2021, 9, 1);
    // The pattern fits, but February has no 30th, so there is no date.
    QTest::newRow("no such day") << u"2021-02-30"_s << QDate();
    QTest::newRow("Present") << u"Present"_s << QDate();
    QTest::newRow("empty") << QString() << QDate();
    // A text with the day in front is refused and not guessed at.
    QTest::newRow("a day first") << u"01-09-2021"_s << QDate();
}

void TstEntrySteps::readDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    // readDate gives no value for text it cannot read; value_or turns that into an invalid QDate,
    // the form the data table uses.
    QCOMPARE(DatedEntryStep::readDate(text).value_or(QDate()), date);
    // The year is taken from the text's first four characters and the rest from the date, so the
    // basic form "20210901" is also expected to come out as "2021-09-01".
    if (date.isValid())
        QCOMPARE(DatedEntryStep::dateText(date), text.left(4) + u'-' + date.toString(u"MM-dd"_s));
}

void TstEntrySteps::currentlyWorking()
{
    answerList(u"experience"_s, QJsonArray { json(R"({"id": 21, "company": "Harbour Labs", "jobStartDate": "2024-06-01",
            "jobEndDate": "2024-08-31"})") });
    EntryStep* step = openStep(2);
    QVERIFY(step);
    EntryCard* card = step->cards().first();
    auto* working = card->findChild<FormSwitch*>(u"currentlyWorking"_s);
    QVERIFY(working);
    QVERIFY(!working->isChecked());
    auto* end = card->findChild<DateInputField*>(u"endDate"_s);
    QCOMPARE(end->text(), u"2024-08-31"_s);

    // On: "Present" in a disabled end field that opens no picker.
    QTest::mouseClick(working, Qt::LeftButton);
    QVERIFY(working->isChecked());
    QCOMPARE(end->text(), u"Present"_s);
    QVERIFY(!end->isEnabled());
    QTest::mouseClick(end->editor(), Qt::LeftButton);
    // There is nothing to wait for when nothing should open, so the loop runs for a moment before
    // the check.
    QTest::qWait(50);
    QVERIFY(!m_nav->findChild<platform::DatePickerDialog*>());
    const ResumeEntryPtr entry = card->entry();
    // The state is kept under two keys, "1" as a text and a true flag, and the stored end is
    // emptied. The word "Present" belongs to the field's display and must not reach jobEndDate.
    QCOMPARE(entry->text(u"currentlyPresent"_s), u"1"_s);
    QVERIFY(entry->isTrue(u"currentlyWorking"_s));
    QCOMPARE(entry->text(u"jobEndDate"_s), QString());
    QTest::mouseClick(button(step, u"nextButton"_s), Qt::LeftButton);
    QTRY_COMPARE(m_stub.requestsTo(kApis, u"insert_experience_post"_s).size(), 1);
    RecordedRequest request = m_stub.requestsTo(kApis, u"insert_experience_post"_s).first();
    QCOMPARE(request.value(u"jobEndDate"_s), QString());
    QCOMPARE(request.value(u"currently_present"_s), u"1"_s);
    QTRY_COMPARE(m_screen->currentStep(), 3);

    // Off again: the end field is empty and enabled, and no "Present" is left to be sent.
    m_screen->previousStep();
    QTRY_VERIFY(qobject_cast<EntryStep*>(m_screen->stepView()));
    // Coming back builds the cards from the record, so the pointers to card, switch and field have
    // to be renewed.
    step = qobject_cast<EntryStep*>(m_screen->stepView());
    card = step->cards().first();
    working = card->findChild<FormSwitch*>(u"currentlyWorking"_s);
    end = card->findChild<DateInputField*>(u"endDate"_s);
    // The switch finds its position again in the record.
    QVERIFY(working->isChecked());
    QCOMPARE(end->text(), u"Present"_s);
    QTest::mouseClick(working, Qt::LeftButton);
    QVERIFY(!working->isChecked());
    QVERIFY(end->isEnabled());
    // The former end of 2024-08-31 does not come back, since it was emptied when the switch went
    // on.
    QCOMPARE(end->text(), QString());
    // The key has to be gone, not just empty, so that no reader of endDate can find "Present"
    // there.
    QVERIFY(!card->entry()->fields().contains(u"endDate"_s));
    // The end without "jobEndDate": the save must not fall back to a "Present" either.
    card->entry()->remove(u"jobEndDate"_s);
    m_stub.clearRequests();
    QTest::mouseClick(button(step, u"nextButton"_s), Qt::LeftButton);
    QTRY_COMPARE(m_stub.requestsTo(kApis, u"insert_experience_post"_s).size(), 1);
    request = m_stub.requestsTo(kApis, u"insert_experience_post"_s).first();
    QCOMPARE(request.value(u"jobEndDate"_s), QString());
    // Switching off is sent as "0", so the backend is told explicitly and the field is not simply
    // left out.
    QCOMPARE(request.value(u"currently_present"_s), u"0"_s);
}

void TstEntrySteps::skillsCards()
{
    // The level has a blank at its end on purpose: it is shown as no choice, kept as it is in the
    // entry and trimmed when sent.
    answerList(u"skills"_s,
        QJsonArray {
            json(R"({"id": 31, "skillName": "Negotiation", "customSub": "Contracts", "skillLevel": "Guru "})") });
    EntryStep* step = openStep(3);
    QVERIFY(step);
    EntryCard* loaded = step->cards().first();
    // The step's own list, which does not come from the backend's options.
    const QStringList categories { u"Technical / Hard Skills"_s, u"Soft Skills"_s, u"Languages"_s, u"Legal Research"_s,
        u"Design & Creative"_s, u"Management"_s, u"Other"_s };
    // A category outside the seven: first and chosen. The name from "customSub" without "custom".
    QCOMPARE(dropdown(loaded, u"skillName"_s)->items(), QStringList { u"Negotiation"_s } + categories);
    QCOMPARE(dropdown(loaded, u"skillName"_s)->currentText(), u"Negotiation"_s);
    QCOMPARE(shown(loaded, u"custom"_s), u"Contracts"_s);
    // A level that is none of the four: no choice, the hint, and no extra item.
    FormDropdownField* level = dropdown(loaded, u"skillLevel"_s);
    QVERIFY(level);
    QCOMPARE(level->items(), (QStringList { u"Beginner"_s, u"Intermediate"_s, u"Advanced"_s, u"Expert"_s }));
    QCOMPARE(level->currentText(), QString());
    // Scrolling the step over a drop-down chooses nothing (the app frame leaves the wheel to the page).
    platform::DropDownWheel pageTakesTheWheel(m_nav.get());
    // One notch downwards over the combo box, which would normally move a Qt combo box to its next
    // item.
    QWheelEvent wheel(QPointF(10, 10), level->comboBox()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Marks the event as coming from the window system, as a real wheel turn does; an event made
    // in code is not spontaneous by itself.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(level->comboBox(), &wheel);
    QCOMPARE(level->currentText(), QString());
    // The unknown level stays in the entry, although the drop-down shows nothing.
    QCOMPARE(loaded->entry()->text(u"skillLevel"_s), u"Guru "_s);

    // A new card: seven categories and nothing chosen, the hints, an empty name.
    QTest::mouseClick(step->addButton(), Qt::LeftButton);
    EntryCard* added = step->cards().at(1);
    FormDropdownField* category = dropdown(added, u"skillName"_s);
    // The category "Negotiation", put in front for the loaded card, must not spill over into this
    // one.
    QCOMPARE(category->items(), categories);
    QCOMPARE(category->currentText(), QString());
    QCOMPARE(category->comboBox()->placeholderText(), u"Select Skill Category"_s);
    QCOMPARE(dropdown(added, u"skillLevel"_s)->comboBox()->placeholderText(), u"Select Proficiency Level"_s);
    QCOMPARE(dropdown(added, u"skillLevel"_s)->currentText(), QString());
    QCOMPARE(shown(added, u"custom"_s), QString());
    QVERIFY(!entryEditor(added, u"customCategory"_s)->isVisibleTo(step));
    // Its own category, typed under "Other".
    choose(category, u"Other"_s);
    QVERIFY(entryEditor(added, u"customCategory"_s)->isVisibleTo(step));
    // Typing a category of one's own writes it to both skillName and customCategory, as the two
    // checks below show.
    type(added, u"customCategory"_s, u"Moot Court"_s);
    QCOMPARE(added->entry()->text(u"skillName"_s), u"Moot Court"_s);
    QCOMPARE(added->entry()->text(u"customCategory"_s), u"Moot Court"_s);
    type(added, u"custom"_s, u"Oral pleading"_s);
    choose(dropdown(added, u"skillLevel"_s), u"Advanced"_s);
    QCOMPARE(added->entry()->text(u"skillLevel"_s), u"Advanced"_s);

    QTest::mouseClick(button(step, u"nextButton"_s), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_screen->currentStep(), 4, 10000);
    const QList<RecordedRequest> requests = m_stub.requestsTo(kApis, u"insert_skills_post"_s);
    // One update for the loaded skill and one insert for the new one. The loop tells them apart by
    // "types" and so does not depend on their order.
    QCOMPARE(requests.size(), 2);
    for (const RecordedRequest& r : requests) {
        if (r.value(u"types"_s) == u"update") {
            QCOMPARE(r.value(u"id"_s), u"31"_s);
            // Values the step does not know are sent back as they were, so saving does not wipe
            // them.
            QCOMPARE(r.value(u"skill_name"_s), u"Negotiation"_s);
            QCOMPARE(r.value(u"custom"_s), u"Contracts"_s);
            QCOMPARE(r.value(u"skill_level"_s), u"Guru"_s); // as stored, trimmed
        } else {
            QCOMPARE(r.value(u"skill_name"_s), u"Moot Court"_s);
            QCOMPARE(r.value(u"custom"_s), u"Oral pleading"_s);
            QCOMPARE(r.value(u"skill_level"_s), u"Advanced"_s);
        }
    }
    // The new skill keeps the id it was given: the next save updates it.
    QVERIFY(!resume().resumeData()->entries(u"skills"_s).at(1)->text(u"id"_s).isEmpty());
}

void TstEntrySteps::activitiesCards()
{
    // A record that has its activities under "extra" and no "extraCurricular".
    auto record = std::make_shared<ResumeRecord>();
    record->set(u"name"_s, QJsonValue(u"Amara"_s));
    record->set(u"extra"_s,
        ResumeEntryList { ResumeEntry::create(
            json(R"({"id": 41, "activity": "Chess", "organization": "City Club", "role": "Coach"})")) });
    setWindowSize(QSize(800, 620));
    // Declared before the step, which holds a reference to it in its callback, so that it is
    // destroyed after the step.
    int next = 0;
    // Built without the wizard, since the profile load is not wanted here. The first callback
    // writes changed lists back to the record, the second counts how often the step leads on, and
    // the last does nothing.
    ActivitiesStep step(
        record, [record](const QString& key, ResumeRecord::Value value) { record->set(key, std::move(value)); },
        [&next] { ++next; }, [] {});
    step.resize(700, 600);
    step.show();
    QCOMPARE(step.cards().size(), 1);
    EntryCard* card = step.cards().first();
    QCOMPARE(shown(card, u"activity"_s), u"Chess"_s);
    // The entry has neither organizationClub nor description: the fields fall back to organization
    // and role.
    QCOMPARE(shown(card, u"organizationClub"_s), u"City Club"_s);
    QCOMPARE(shown(card, u"description"_s), u"Coach"_s);
    auto* organisation = qobject_cast<QLineEdit*>(entryEditor(card, u"organizationClub"_s));
    organisation->selectAll();
    QTest::keyClicks(organisation, u"City Chess Club"_s);
    // An edit is written under all three spellings, so whichever one is read later gives the new
    // text.
    for (const QString& key : { u"organizationClub"_s, u"organization_club"_s, u"organization"_s })
        QCOMPARE(card->entry()->text(key), u"City Chess Club"_s);
    auto* description = qobject_cast<QPlainTextEdit*>(entryEditor(card, u"description"_s));
    // Puts the cursor behind "Coach", so that the typed words are added and not put in front.
    description->moveCursor(QTextCursor::End);
    QTest::keyClicks(description, u" and captain"_s);
    QCOMPARE(card->entry()->text(u"description"_s), u"Coach and captain"_s);
    // The fallback key follows the edit as well; otherwise it would keep the old text.
    QCOMPARE(card->entry()->text(u"role"_s), u"Coach and captain"_s);
    // Written back under "extraCurricular", the same entry.
    QCOMPARE(record->entries(u"extraCurricular"_s).size(), 1);
    QCOMPARE(record->entries(u"extraCurricular"_s).first(), card->entry());
    QCOMPARE(step.cards().first(), card);

    // A new card's three fields are empty; a blank new one is not sent.
    QTest::mouseClick(step.addButton(), Qt::LeftButton);
    QCOMPARE(step.cards().size(), 2);
    for (const QString& key : { u"activity"_s, u"organizationClub"_s, u"description"_s })
        QCOMPARE(shown(step.cards().at(1), key), QString());
    QTest::mouseClick(button(&step, u"nextButton"_s), Qt::LeftButton);
    // Reaches 1 when the save has gone through and the step asks to go on.
    QTRY_COMPARE_WITH_TIMEOUT(next, 1, 10000);
    const QList<RecordedRequest> requests = m_stub.requestsTo(kApis, u"insert_extra_curricular_post"_s);
    // Two cards but one request: the blank new one is skipped.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().value(u"types"_s), u"update"_s);
    QCOMPARE(requests.first().value(u"organization_club"_s), u"City Chess Club"_s);
    QCOMPARE(requests.first().value(u"description"_s), u"Coach and captain"_s);
    platform::SnackBar* bar = platform::SnackBar::current(&step);
    QVERIFY(bar);
    QCOMPARE(bar->message(), u"Activities saved successfully!"_s);

    // Long text, a long word too, wraps inside the two-line box, which scrolls down, never
    // sideways.
    description->moveCursor(QTextCursor::End);
    // The 140 letters have no place to break, so they fit only if the box also wraps inside a
    // word.
    QTest::keyClicks(description, u" "_s + QString(140, u'w') + u" and many more words after it"_s);
    // A maximum of 0 means there is nothing to scroll to sideways, which is stronger than the bar
    // just being hidden.
    QCOMPARE(description->horizontalScrollBar()->maximum(), 0);
    QVERIFY(!description->horizontalScrollBar()->isVisible());
    QVERIFY(description->verticalScrollBar()->maximum() > 0);
}

// One field for each step. The messages name the field by a wording of their own, not by its key:
// "customSchool" is the "Institute / Board Name".
void TstEntrySteps::aWebAddressBlocksNext_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("key"); // the field typed into
    QTest::addColumn<QString>("message");
    QTest::newRow("education: a custom school")
        << 1 << u"customSchool"_s << u"Institute / Board Name cannot contain web links or URLs."_s;
    QTest::newRow("experience: the company")
        << 2 << u"company"_s << u"Company Name cannot contain web links or URLs."_s;
    QTest::newRow("skills: a custom category")
        << 3 << u"customCategory"_s << u"Custom Skill Category cannot contain web links or URLs."_s;
    QTest::newRow("activities: the description")
        << 4 << u"description"_s << u"Description cannot contain web links or URLs."_s;
}

void TstEntrySteps::aWebAddressBlocksNext()
{
    QFETCH(int, kind);
    QFETCH(QString, key);
    QFETCH(QString, message);
    // No list is prepared, so the step opens empty and the card added next is its first.
    EntryStep* step = openStep(kind);
    QVERIFY(step);
    QTest::mouseClick(step->addButton(), Qt::LeftButton);
    EntryCard* card = step->cards().first();
    // The custom fields come into view once "Other" is chosen, so that has to happen before the
    // typing.
    if (key == u"customSchool")
        choose(dropdown(card, u"school"_s), u"Other"_s);
    if (key == u"customCategory")
        choose(dropdown(card, u"skillName"_s), u"Other"_s);
    // The address stands in the middle of other words, so finding it must not depend on the field
    // holding nothing else.
    type(card, key, u"see www.example.com"_s);
    QCOMPARE(errorShown(card, key), message); // as it is typed
    QTest::mouseClick(button(step, u"nextButton"_s), Qt::LeftButton);
    // Gives a wrongly sent save or a step change time to happen before the checks that neither
    // did.
    QTest::qWait(50);
    QCOMPARE(m_screen->currentStep(), kind);
    // The step numbers start at 1, the table at 0.
    QVERIFY(m_stub.requestsTo(kApis, kinds().at(kind - 1).whatData).isEmpty());
    // The text beside the field is the only notice; the refusal raises no bar.
    QVERIFY(!platform::SnackBar::current(m_nav.get()));
    QCOMPARE(errorShown(card, key), message);
}

QTEST_MAIN(TstEntrySteps)
#include "tst_entry_steps.moc"
