#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>

#include "core/models/resume_record.h"
#include "presentation/screens/career/resume_builder/resume_step.h"

class QAbstractButton;
class QLabel;
class QVBoxLayout;
class ResumeEntryProvider;

// What sets one entry step (education, experience, skills, activities) apart from the others; the
// list handling around the cards is the same for all four.
struct EntryStepSpec {
    QString objectName;
    // The record keys the entries are read from, the first holding a list counting; written back
    // under `writeKey`.
    QStringList readKeys;
    QString writeKey;
    QString cardTitle; // followed by the card's number
    QString addLabel;
    QString nextLabel;
    // The bin shows on a single card too (else from two cards on).
    bool binAlways = false;
    // The bar of a save the backend took; empty: none.
    QString savedText;
    QString saveFallback;
    QString deleteFallback;
    // The entry "Add" appends.
    QJsonObject newEntry;
    // The step's diagnostic lines: none, the education step's, or the skills and activities
    // steps' with their tag ("[SkillsStep] "), item word ("Skill") and first line.
    enum class Log { None, Education, Listed };
    Log log = Log::None;
    QString logTag;
    QString logItem;
    QString logNextClicked;
    QString logEmptyList;
};

using EntrySave = std::function<QCoro::Task<bool>(ResumeEntryList)>;
using EntryDelete = std::function<QCoro::Task<bool>(QString)>;

// One entry's card: the title with its number, the bin, and the kind's fields, each bound to the
// entry itself. Cards belong to their entries, not to positions: removing a card leaves every
// other card with its own entry and text.
class EntryCard final : public QWidget {
    Q_OBJECT
public:
    EntryCard(const QString& title, ResumeEntryPtr entry, QWidget* parent = nullptr);

    const ResumeEntryPtr& entry() const { return m_entry; }
    QVBoxLayout* fields() const { return m_fields; }
    QLabel* title() const { return m_title; }
    QAbstractButton* binButton() const { return m_bin; }
    int number() const { return m_number; }

    void setNumber(int number);
    // A control of the card: how it shows the entry again after a change made elsewhere, and how
    // it checks its text (none: nothing to check).
    void addControl(std::function<void()> refresh, std::function<bool()> validate = {});
    void refresh();
    // Every check of the card, each showing its message; true when none has one.
    bool validate();

Q_SIGNALS:
    void deleteRequested();

private:
    ResumeEntryPtr m_entry;
    QString m_titleText;
    int m_number = 0;
    QLabel* m_title = nullptr;
    QAbstractButton* m_bin = nullptr;
    QVBoxLayout* m_fields = nullptr;
    QList<std::function<void()>> m_refreshers;
    QList<std::function<bool()>> m_validators;
};

// A middle step of the wizard: one card per entry of its list in the record, adding and removing
// entries, and "Save & Next", which saves the whole list through the step's provider and leads on
// once every entry was taken. Every change goes into the record at once, so the side preview
// follows; a keystroke updates the record without building any card again.
class EntryStep : public QWidget {
    Q_OBJECT
public:
    const std::shared_ptr<ResumeRecord>& data() const { return m_data; }
    // Shows another record (a load put a new one in place): the cards of its entries.
    void setData(std::shared_ptr<ResumeRecord> data);
    const EntryStepSpec& spec() const { return m_spec; }

    // The entries of the step's list in the record, in order.
    ResumeEntryList workingList() const;
    QList<EntryCard*> cards() const;
    QAbstractButton* addButton() const { return m_add; }

    // Appends the kind's new entry.
    void addEntry();
    // Runs every field's check; true when none has a message.
    bool validateForm();
    QCoro::Task<> handleSaveAndNext();
    // Removes the card at `position` (from 0); a saved entry only once the backend deleted it.
    QCoro::Task<> handleDelete(int position);

protected:
    EntryStep(EntryStepSpec spec, ResumeEntryProvider& provider, EntrySave save, EntryDelete remove,
        std::shared_ptr<ResumeRecord> data, ResumeFieldChanged onChanged, ResumeStepAction onNext,
        ResumeStepAction onBack, QWidget* parent);

    // Fills a new card with the kind's fields.
    virtual void buildCard(EntryCard* card) = 0;
    // Builds the cards; the kind's constructor calls it once buildCard() can run.
    void start();
    // An entry was edited in place: the list goes back into the record.
    void entryChanged();

    // A text field bound to the entry: it shows `read`, stores each change with `write`, and
    // checks itself with the input filter under `filterLabel`. Two or more lines make a text area.
    using TextRead = std::function<QString(const ResumeEntry&)>;
    using TextWrite = std::function<void(ResumeEntry&, const QString&)>;
    QWidget* addTextField(EntryCard* card, const QString& name, const QString& label, const QString& filterLabel,
        TextRead read, TextWrite write, int lines = 1);
    // The same for a plain key, read and written as text.
    QWidget* addTextField(
        EntryCard* card, const QString& key, const QString& label, const QString& filterLabel, int lines = 1);

    // Shows the record's entries again: cards for new entries, none for removed ones, numbers and
    // bins anew. Cards of entries that stay are kept with their fields.
    void sync();

private:
    void writeBack(const ResumeEntryList& list);
    void refreshActions();

    EntryStepSpec m_spec;
    ResumeEntryProvider& m_provider;
    EntrySave m_save;
    EntryDelete m_remove;
    std::shared_ptr<ResumeRecord> m_data;
    ResumeFieldChanged m_onChanged;
    ResumeStepAction m_onNext;
    QVBoxLayout* m_cardColumn = nullptr;
    QList<QPair<EntryCard*, QWidget*>> m_cards; // the card and the wrapper it sits in
    QAbstractButton* m_add = nullptr;
    QWidget* m_actions = nullptr;
    QWidget* m_saving = nullptr;
};
