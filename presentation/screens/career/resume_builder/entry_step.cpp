/*
 * Runs a wizard step made of a list of entry cards: it shows the record's entries, writes edits
 * back, and saves or deletes through callbacks given by the derived class. The record is the
 * source of truth; `sync` compares its list with the cards, reusing, creating or dropping them. An
 * edit changes the shared entry in place, then `entryChanged` hands the list to the record. Saving
 * and deleting are coroutines, so after each wait they check that the step and its provider still
 * exist. Derived classes describe themselves with a spec, fill cards in `buildCard` and call
 * `start` from their constructor.
 */
#include "presentation/screens/career/resume_builder/entry_step.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "app/providers/app_provider.h"
#include "app/providers/resume_builder_provider.h"
#include "app/providers/resume_entry_provider.h"
#include "core/utils/input_sanitizer.h"
#include "platform/ui/busy_focus.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/snack_bar.h"
#include "platform/widgets/material_icons.h"
#include "platform/widgets/painted_button.h"
#include "presentation/screens/career/resume_builder/form_button.h"
#include "presentation/screens/career/resume_builder/form_style.h"
#include "presentation/screens/career/resume_builder/form_text_area.h"
#include "presentation/screens/career/resume_builder/form_text_field.h"
#include "presentation/widgets/custom_scaffold_widget.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcResumeSteps, "velmora.resume.steps")

namespace {

constexpr int kGap = 12;
const QColor kRed(0xD3, 0x2F, 0x2F);

// The red bin at a card's top right.
class BinButton final : public platform::PaintedButton {
public:
    explicit BinButton(QWidget* parent)
        : platform::PaintedButton(u"Delete"_s, parent)
    {
        setObjectName(u"binButton"_s);
        setFixedSize(32, 32);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        // A faint wash of the bin's red, with an alpha of 40 out of 255 while pressed and 20 while
        // hovered.
        if (isEnabled() && (isHovered() || isDown()))
            p.fillRect(box, QColor(kRed.red(), kRed.green(), kRed.blue(), isDown() ? 40 : 20));
        platform::MaterialIcons::paint(
            p, box, platform::MaterialIcons::deleteOutline, 22, isEnabled() ? kRed : QColor(0xC4, 0xC8, 0xCD));
        if (showsFocusRing())
            paintFocusRing(p, box, 6, kRed);
    }
};

// An empty id and "0" both mean that the backend does not know the entry yet, so deleting it needs
// no request.
bool isSavedId(const QString& id)
{
    return !id.isEmpty() && id != u"0";
}

}

// Builds only the header and an empty column for the fields. The fields come from `buildCard`, the
// number from `sync`, and a click on the bin is merely passed on: the step decides what is
// deleted.
EntryCard::EntryCard(const QString& title, ResumeEntryPtr entry, QWidget* parent)
    : QWidget(parent)
    , m_entry(std::move(entry))
    , m_titleText(title)
{
    setObjectName(u"entryCard"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kGap);
    auto* header = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(u"cardTitle"_s);
    FormStyle::text(15, 700).applyTo(m_title);
    header->addWidget(m_title, 1);
    auto* bin = new BinButton(this);
    m_bin = bin;
    connect(m_bin, &QAbstractButton::clicked, this, &EntryCard::deleteRequested);
    header->addWidget(m_bin);
    column->addLayout(header);
    m_fields = new QVBoxLayout;
    m_fields->setSpacing(kGap);
    column->addLayout(m_fields);
}

void EntryCard::setNumber(int number)
{
    m_number = number;
    m_title->setText(m_titleText + QString::number(number));
}

// Registers how a control is updated from the entry and how it is checked. Either callback may be
// empty; both kinds run in the order in which they were added.
void EntryCard::addControl(std::function<void()> refresh, std::function<bool()> validate)
{
    if (refresh)
        m_refreshers.append(std::move(refresh));
    if (validate)
        m_validators.append(std::move(validate));
}

void EntryCard::refresh()
{
    for (const auto& refresh : std::as_const(m_refreshers))
        refresh();
}

bool EntryCard::validate()
{
    bool valid = true;
    // The check stands left of `&&`, so every control is checked even after one has failed. The
    // other way round, the first failure would skip the rest.
    for (const auto& check : std::as_const(m_validators))
        valid = check() && valid;
    return valid;
}

// Sets up the frame around the cards: the add button, the action buttons and the saving indicator.
// No card is made here, because `buildCard` belongs to the derived class, which does not exist yet
// at this point.
EntryStep::EntryStep(EntryStepSpec spec, ResumeEntryProvider& provider, EntrySave save, EntryDelete remove,
    std::shared_ptr<ResumeRecord> data, ResumeFieldChanged onChanged, ResumeStepAction onNext, ResumeStepAction onBack,
    QWidget* parent)
    : QWidget(parent)
    , m_spec(std::move(spec))
    , m_provider(provider)
    , m_save(std::move(save))
    , m_remove(std::move(remove))
    , m_data(std::move(data))
    , m_onChanged(std::move(onChanged))
    , m_onNext(std::move(onNext))
{
    setObjectName(m_spec.objectName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_cardColumn = new QVBoxLayout;
    m_cardColumn->setSpacing(0);
    layout->addLayout(m_cardColumn);

    auto* add = new FormButton(m_spec.addLabel, FormButton::Kind::Outlined, platform::MaterialIcons::add, this);
    add->setObjectName(u"addButton"_s);
    add->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(add, &QAbstractButton::clicked, this, &EntryStep::addEntry);
    m_add = add;
    // In line with the cards, whose shadow takes a few pixels at their sides.
    auto* addRow = new QHBoxLayout;
    addRow->setContentsMargins(3, 0, 3, 0);
    addRow->addWidget(m_add);
    layout->addLayout(addRow);
    layout->addSpacing(16);

    m_actions = FormStyle::stepActionButtons([this] { handleSaveAndNext(); }, m_spec.nextLabel, std::move(onBack));
    layout->addWidget(m_actions);
    m_saving = FormStyle::savingIndicator(this);
    layout->addWidget(m_saving, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    // "Save & Next" pressed from the keyboard: the indicator holds the focus while it saves, so that
    // a failed save leaves the student at the buttons instead of the form's first field.
    platform::keepFocusWhileBusy(m_actions, m_saving);
    // As tall as the buttons it stands in for: the form does not shrink under a scrolled view.
    m_saving->setMinimumHeight(m_actions->sizeHint().height());

    // A change of the entry provider affects only buttons, bins and indicator, so the cards are
    // not gone through again.
    connect(&m_provider, &platform::ChangeNotifier::changed, this, &EntryStep::refreshActions);
    // Every change of the record notifies: the cards show it (and the option lists as they load).
    connect(&AppProvider::registry().of<ResumeBuilderProvider>(), &platform::ChangeNotifier::changed, this,
        &EntryStep::sync);
    refreshActions();
}

// Belongs at the end of the derived constructor, where the virtual `buildCard` can be reached.
void EntryStep::start()
{
    sync();
}

void EntryStep::setData(std::shared_ptr<ResumeRecord> data)
{
    // Compares the pointers, not the contents. Changes inside the same record arrive through the
    // resume builder's notification instead.
    if (data == m_data)
        return;
    m_data = std::move(data);
    sync();
}

// The first read key that holds a list decides, even if that list is empty; later keys are then
// ignored. The caller gets its own list without null entries, but the entries themselves are
// shared with the cards, which `sync` recognises by pointer.
ResumeEntryList EntryStep::workingList() const
{
    for (const QString& key : m_spec.readKeys) {
        if (m_data->isList(key)) {
            ResumeEntryList list = m_data->entries(key);
            list.removeAll(nullptr);
            return list;
        }
    }
    return {};
}

QList<EntryCard*> EntryStep::cards() const
{
    QList<EntryCard*> out;
    for (const auto& [card, wrapper] : m_cards)
        out.append(card);
    return out;
}

// Brings the cards in line with the record. With cards for A, B and C and a list of A, C and D,
// the cards of A and C are reused, D gets a new one and B's is dropped. Reusing a card keeps its
// focus and cursor, so a sync set off by typing does not disturb the field.
void EntryStep::sync()
{
    const ResumeEntryList list = workingList();
    QList<QPair<EntryCard*, QWidget*>> kept;
    for (const ResumeEntryPtr& entry : list) {
        auto found = std::find_if(
            m_cards.begin(), m_cards.end(), [&entry](const auto& pair) { return pair.first->entry() == entry; });
        if (found != m_cards.end()) {
            kept.append(*found);
            // Taken out of the old list once matched: what remains after the loop are the cards
            // without an entry.
            m_cards.erase(found);
            continue;
        }
        auto* card = new EntryCard(m_spec.cardTitle, entry);
        buildCard(card);
        QPointer<EntryCard> guard(card);
        connect(card, &EntryCard::deleteRequested, this, [this, guard] {
            if (!guard)
                return;
            // Looked up at the click, since the card may have moved up after others were deleted.
            const int position = int(cards().indexOf(guard.data()));
            if (position >= 0)
                handleDelete(position);
        });
        kept.append({ card, FormStyle::cardWrapper(card) });
    }
    // The cards of entries that are gone.
    for (const auto& [card, wrapper] : std::as_const(m_cards)) {
        // Deleted later, not here: removing an unsaved entry gets to this point from within the
        // click signal of the card's own bin.
        wrapper->hide();
        wrapper->deleteLater();
    }
    m_cards = kept;
    for (int i = 0; i < m_cards.size(); ++i) {
        QWidget* wrapper = m_cards.at(i).second;
        // A dropped wrapper stays in the layout until it is really deleted. After B is removed
        // from A, B, C, the wrapper of C is still at 2 but belongs at 1, so it is moved in front
        // of the hidden one. A new wrapper is not in the layout yet (-1) and is inserted the same
        // way.
        if (m_cardColumn->indexOf(wrapper) != i)
            m_cardColumn->insertWidget(i, wrapper);
        wrapper->show();
        m_cards.at(i).first->setNumber(i + 1);
        // Also gives a card just built its first content, as date rows and drop-downs are filled
        // by their refresh callback.
        m_cards.at(i).first->refresh();
    }
    refreshActions();
}

// Buttons and saving indicator take turns, depending on whether the provider is loading. Called at
// the end of `sync` too, because the number of cards decides whether bins are shown.
void EntryStep::refreshActions()
{
    const bool busy = m_provider.isLoading();
    m_actions->setVisible(!busy);
    m_saving->setVisible(busy);
    // A bin pressed during a save would remove an entry whose insert may still land on the server.
    const bool binShown = m_spec.binAlways || m_cards.size() >= 2;
    for (const auto& [card, wrapper] : std::as_const(m_cards)) {
        card->binButton()->setVisible(binShown);
        card->binButton()->setEnabled(!busy);
    }
}

// Stores the list under the write key, whichever read key it came from. If a callback was given,
// storing is left to it; otherwise the record is set directly.
void EntryStep::writeBack(const ResumeEntryList& list)
{
    if (m_onChanged)
        m_onChanged(m_spec.writeKey, list);
    else
        m_data->set(m_spec.writeKey, list);
}

// The entry has already been changed in place. Handing the list over again tells the record about
// it, and moves a list read under another key to the write key.
void EntryStep::entryChanged()
{
    writeBack(workingList());
}

void EntryStep::addEntry()
{
    ResumeEntryList list = workingList();
    list.append(ResumeEntry::create(m_spec.newEntry));
    writeBack(list);
    // After the write, because `sync` reads the list from the record; the new entry matches no
    // card and gets its own.
    sync();
}

bool EntryStep::validateForm()
{
    bool valid = true;
    // Goes through all cards, as `EntryCard::validate` does with its controls.
    for (const auto& [card, wrapper] : std::as_const(m_cards))
        valid = card->validate() && valid;
    return valid;
}

// Validates, saves and leads on to the next step. An invalid form stops here; an empty list skips
// the save and goes straight on. After a failed save the step stays open with an error message.
QCoro::Task<> EntryStep::handleSaveAndNext()
{
    const bool listed = m_spec.log == EntryStepSpec::Log::Listed;
    if (listed)
        qCDebug(lcResumeSteps).noquote() << m_spec.logNextClicked;
    if (!validateForm())
        co_return;
    const ResumeEntryList list = workingList();
    if (list.isEmpty()) {
        if (listed)
            qCDebug(lcResumeSteps).noquote() << m_spec.logTag + m_spec.logEmptyList;
        // Copied first: the callback may replace this step, and the member would be destroyed
        // while it is being called.
        const ResumeStepAction next = m_onNext;
        if (next)
            next();
        co_return;
    }
    if (m_spec.log == EntryStepSpec::Log::Education) {
        qCDebug(lcResumeSteps).noquote() << u"--- [EducationStep] Starting Save/Update Operation ---"_s;
        qCDebug(lcResumeSteps).noquote() << u"Total Education Items to Process: "_s + QString::number(list.size());
    } else if (listed) {
        qCDebug(lcResumeSteps).noquote() << m_spec.logTag + u"Processing "_s + QString::number(list.size()) + u" "_s
                + m_spec.logItem + u" Item(s)"_s;
    }
    QPointer<EntryStep> self(this);
    // The save's waiters resume after it has ended, when a reset may have taken the provider.
    const QPointer<ResumeEntryProvider> provider(&m_provider);
    // Copied before the wait, so that the result can be logged even if the step is gone by then.
    // That is also why the provider is checked before the log and the step only after it.
    const EntryStepSpec::Log log = m_spec.log;
    const QString tag = m_spec.logTag;
    QCoro::Task<bool> saving = m_save(list);
    const bool saved = co_await std::move(saving);
    if (!provider)
        co_return;
    if (log == EntryStepSpec::Log::Education) {
        qCDebug(lcResumeSteps).noquote() << u"--- [EducationStep] Save Result ---"_s;
        qCDebug(lcResumeSteps).noquote() << u"Success Status: "_s + (saved ? u"true"_s : u"false"_s);
        qCDebug(lcResumeSteps).noquote() << u"Error Message: '"_s + provider->message() + u"'"_s;
    } else if (log == EntryStepSpec::Log::Listed) {
        qCDebug(lcResumeSteps).noquote() << u"--- "_s + tag + u"Save Result ---"_s;
        qCDebug(lcResumeSteps).noquote() << tag + u"Success: "_s + (saved ? u"true"_s : u"false"_s);
        qCDebug(lcResumeSteps).noquote() << tag + u"Error Message: '"_s + provider->message() + u"'"_s;
    }
    if (!self)
        co_return;
    if (!saved) {
        // The provider's own message goes first; the spec's text fills in when there is none.
        CustomScaffoldWidget::buildErrorSnackbar(
            this, provider->message().isEmpty() ? m_spec.saveFallback : provider->message());
        co_return;
    }
    if (!m_spec.savedText.isEmpty())
        platform::SnackBar::show(this, { m_spec.savedText });
    // Leads to the next step, which takes this one's place: nothing of it is touched after.
    const ResumeStepAction next = m_onNext;
    if (next)
        next();
}

// Removes the entry at a card's position. A saved entry is deleted on the backend first and stays
// in the list if that fails; an unsaved one is removed at once, without a wait.
QCoro::Task<> EntryStep::handleDelete(int position)
{
    const ResumeEntryList list = workingList();
    // Positions count in the working list, which has the order of the cards after a sync.
    if (position < 0 || position >= list.size())
        co_return;
    const ResumeEntryPtr entry = list.value(position); // held across the wait below
    // Where the provider finds the id when it saves: an entry saved under another id key is a
    // saved one too.
    const QString id = m_provider.kind().entryId(*entry);
    const bool listed = m_spec.log == EntryStepSpec::Log::Listed;
    if (listed)
        qCDebug(lcResumeSteps).noquote() << u"--- "_s + m_spec.logTag.trimmed()
                + u" Delete Button Clicked for Item Index: "_s + QString::number(position) + u" (ID: '"_s + id
                + u"') ---"_s;
    if (isSavedId(id)) {
        QPointer<EntryStep> self(this);
        const QPointer<ResumeEntryProvider> provider(&m_provider); // as in the save
        const QString tag = m_spec.logTag;
        QCoro::Task<bool> deleting = m_remove(id);
        const bool deleted = co_await std::move(deleting);
        if (!self || !provider)
            co_return;
        if (!deleted) {
            if (listed)
                qCDebug(lcResumeSteps).noquote() << tag + u"Delete failed. Error: '"_s + provider->message() + u"'"_s;
            CustomScaffoldWidget::buildErrorSnackbar(
                this, provider->message().isEmpty() ? m_spec.deleteFallback : provider->message());
            co_return;
        }
    }
    // The entry itself goes: the list may have changed while the backend answered.
    ResumeEntryList now = workingList();
    // Finds the entry by pointer, not by the old position. If it has left the list in the
    // meantime, nothing is written.
    if (now.removeOne(entry)) {
        writeBack(now);
        sync();
    }
    if (listed)
        qCDebug(lcResumeSteps).noquote() << m_spec.logTag + u"Item successfully removed from local UI list."_s;
}

// Adds a text field whose value goes through `read` and `write`, so that one field can serve
// several keys of an entry. More than one line gives a text area, otherwise a single-line field.
// Both validate on each edit but store the text even when it is invalid; what an invalid text
// prevents is the save.
QWidget* EntryStep::addTextField(EntryCard* card, const QString& name, const QString& label, const QString& filterLabel,
    TextRead read, TextWrite write, int lines)
{
    const ResumeEntryPtr entry = card->entry();
    FieldValidator validator
        = [filterLabel](const QString& text) { return sanitizeAndValidateInput(text, filterLabel, false); };
    if (lines > 1) {
        auto* area = new FormTextArea(label, read(*entry), lines, {}, validator, card);
        area->setObjectName(u"field_"_s + name);
        // Connected after the first text is in, so that showing it writes nothing; a refresh
        // that shows a change made elsewhere writes nothing either.
        auto refreshing = std::make_shared<bool>(false);
        // `textChanged` fires for changes made by code as well as for typing, hence the shared
        // flag that marks a refresh.
        QObject::connect(area->editor(), &QPlainTextEdit::textChanged, area, [this, area, entry, write, refreshing] {
            if (*refreshing)
                return;
            area->validate();
            write(*entry, area->text());
            entryChanged();
        });
        card->addControl(
            [area, entry, read, refreshing] {
                // Typing comes back here through the record's notification. Setting the same text
                // again would move the cursor to the start and clear the undo history, so equal
                // texts are left alone.
                const QString text = read(*entry);
                if (area->text() == text)
                    return;
                *refreshing = true;
                area->editor()->setPlainText(text);
                *refreshing = false;
            },
            [area] { return area->validate(); });
        card->fields()->addWidget(area);
        return area;
    }
    auto* controller = new platform::TextEditingController(card);
    controller->setText(read(*entry));
    LineInputOptions options;
    options.labelText = label;
    options.controller = controller;
    options.validator = std::move(validator);
    auto* field = new FormTextField(options, card);
    field->setObjectName(u"field_"_s + name);
    // What the student typed, not what a refresh shows.
    QObject::connect(field->editor(), &QLineEdit::textEdited, field, [this, field, entry, write](const QString& text) {
        field->validate();
        write(*entry, text);
        entryChanged();
    });
    card->addControl(
        [controller, entry, read] {
            // As above, an equal text is not set again, which leaves the cursor where the student
            // is typing.
            const QString text = read(*entry);
            if (controller->text() != text)
                controller->setText(text);
        },
        [field] { return field->validate(); });
    card->fields()->addWidget(field);
    return field;
}

// The plain case: one key serves for reading, writing and the field's object name.
QWidget* EntryStep::addTextField(
    EntryCard* card, const QString& key, const QString& label, const QString& filterLabel, int lines)
{
    return addTextField(
        card, key, label, filterLabel, [key](const ResumeEntry& e) { return e.text(key); },
        [key](ResumeEntry& e, const QString& text) { e.insert(key, text); }, lines);
}
