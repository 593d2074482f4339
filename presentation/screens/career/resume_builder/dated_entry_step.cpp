/*
 * Adds dates and option drop-downs to the entry step. Static helpers read, limit and store an
 * entry's dates without touching any widget; `selectDate` joins them to the calendar dialog, and
 * `addDateRow` and `addOptionDropdown` put the controls on a card. The controls take their content
 * from callbacks registered with the card, so they follow the record each time `sync` refreshes
 * it. A pick goes the other way: into the entry, then to the record through `entryChanged`, then
 * back to the fields through `sync`.
 */
#include "presentation/screens/career/resume_builder/dated_entry_step.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "app/providers/app_provider.h"
#include "app/providers/resume_builder_provider.h"
#include "platform/ui/provider_registry.h"
#include "platform/widgets/date_picker_dialog.h"
#include "presentation/screens/career/resume_builder/date_input_field.h"
#include "presentation/screens/career/resume_builder/form_style.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kDateGap = 8;
}

// Only the calendar day is kept: "2024-03-15T23:30:00Z" gives 15 March 2024, with no shift to the
// local time zone. In "20240315" the year group first takes six digits, then gives back two so
// that month and day can match. "2024-02-30" fits the pattern but is no real day, so it yields
// none.
std::optional<QDate> DatedEntryStep::readDate(const QString& text)
{
    const QString value = text.trimmed();
    if (value.isEmpty())
        return std::nullopt;
    // A calendar date, extended or basic, with or without a time after it ("T" or a blank).
    static const QRegularExpression form(
        u"^([+-]?\\d{4,6})-?(\\d{2})-?(\\d{2})(?:$|[T ]\\d{2}(?::?\\d{2}(?::?\\d{2}(?:[.,]\\d+)?)?)?(?:Z|[+-]\\d{2}(?::?\\d{2})?)?$)"_s);
    const QRegularExpressionMatch match = form.match(value);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

QString DatedEntryStep::dateText(QDate date)
{
    return date.toString(u"yyyy-MM-dd"_s);
}

// What counts is that the key is there, not that it holds a text. An end emptied under the pick's
// key therefore stays empty instead of bringing the loaded date back.
QString DatedEntryStep::storedDate(const ResumeEntry& entry, const EntryDateKeys& keys, bool end)
{
    const QString& key = end ? keys.end : keys.start;
    return entry.text(entry.contains(key) ? key : (end ? keys.loadedEnd : keys.loadedStart));
}

// For the end field the first day is the entry's start, if that can be read. With a start of
// 2024-09-01 and a stored end of 2024-05-31, the picker opens at 2024-09-01, since the initial day
// is raised to the first one.
EntryDateRange DatedEntryStep::dateRange(const ResumeEntry& entry, const EntryDateKeys& keys, bool end, QDate today)
{
    EntryDateRange range;
    range.first = kEarliestDate;
    if (end) {
        if (const std::optional<QDate> start = readDate(storedDate(entry, keys, false)))
            range.first = *start;
    }
    // A start after the usual last day must not leave the end without any day to pick.
    range.last = std::max(kLatestDate, range.first);
    range.initial = readDate(storedDate(entry, keys, end)).value_or(today);
    if (range.initial < range.first)
        range.initial = range.first;
    return range;
}

void DatedEntryStep::storeDate(ResumeEntry& entry, const EntryDateKeys& keys, bool end, QDate picked)
{
    entry.insert(end ? keys.end : keys.start, dateText(picked));
    if (end)
        return;
    // The same key that `storedDate` reads the end from, so the emptied text is the one shown.
    const QString endKey = entry.contains(keys.end) ? keys.end : keys.loadedEnd;
    const std::optional<QDate> endDate = readDate(entry.text(endKey));
    // An end on the same day as the new start stays: for a start of 2024-09-01, 2024-08-31 is
    // emptied and 2024-09-01 is kept. An end that cannot be read as a date is left as it is.
    if (endDate && *endDate < picked)
        entry.insert(endKey, QString());
}

QCoro::Task<> DatedEntryStep::selectDate(ResumeEntryPtr entry, bool end)
{
    // The step may be destroyed while the dialog is open. The entry and the keys are held by the
    // coroutine itself, and `this` is touched again only after the check below.
    QPointer<DatedEntryStep> self(this);
    const EntryDateKeys keys = dateKeys();
    const EntryDateRange range = dateRange(*entry, keys, end, QDate::currentDate());
    platform::DatePickerOptions options;
    options.initialDate = range.initial;
    options.firstDate = range.first;
    options.lastDate = range.last;
    options.accentColor = FormStyle::accentColor;
    options.minimumSize = QSize(380, 460);
    options.maximumSize = QSize(460, 520);
    options.textScale = 1.05;
    QCoro::Task<std::optional<QDate>> shown = platform::DatePickerDialog::show(this, options);
    const std::optional<QDate> picked = co_await std::move(shown);
    // A dialog closed without a pick changes nothing.
    if (!self || !picked)
        co_return;
    storeDate(*entry, keys, end, *picked);
    // First the record gets the changed list, then the cards are refreshed from it.
    entryChanged();
    sync();
}

void DatedEntryStep::addDateRow(
    EntryCard* card, const EntryDateKeys& keys, std::function<bool(const ResumeEntry&)> endLocked)
{
    const ResumeEntryPtr entry = card->entry();
    auto* row = new QWidget(card);
    row->setObjectName(u"dateRow"_s);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kDateGap);
    auto* start = new DateInputField(u"Start Date"_s, row);
    start->setObjectName(u"startDate"_s);
    auto* finish = new DateInputField(u"End Date"_s, row);
    finish->setObjectName(u"endDate"_s);
    layout->addWidget(start, 1);
    layout->addWidget(finish, 1);
    connect(start, &DateInputField::tapped, this, [this, entry] { selectDate(entry, false); });
    connect(finish, &DateInputField::tapped, this, [this, entry] { selectDate(entry, true); });
    // "Present" is only displayed. The entry keeps its stored end, which shows again when the lock
    // is lifted; without an `endLocked` callback the field stays enabled.
    card->addControl([start, finish, entry, keys, endLocked] {
        start->setText(storedDate(*entry, keys, false));
        const bool locked = endLocked && endLocked(*entry);
        finish->setEnabled(!locked);
        finish->setText(locked ? u"Present"_s : storedDate(*entry, keys, true));
    });
    card->fields()->addWidget(row);
}

OtherDropdown* DatedEntryStep::addOptionDropdown(
    EntryCard* card, const QString& optionType, const OtherChoiceKeys& keys, const OtherDropdown::Texts& texts)
{
    auto* dropdown = new OtherDropdown(
        card->entry(), keys, texts, [this] { entryChanged(); }, card);
    // Titles and loading state are fetched again on each refresh. The step syncs whenever the
    // resume builder's provider notifies, so a drop-down built before its options arrived fills
    // itself later.
    card->addControl(
        [dropdown, optionType] {
            const ResumeBuilderProvider& options = AppProvider::registry().of<ResumeBuilderProvider>();
            QStringList titles;
            for (const FormOptionItem& item : options.getOptions(optionType))
                titles.append(item.title());
            dropdown->setSource(titles, options.isOptionsLoading(optionType));
        },
        [dropdown] { return dropdown->validate(); });
    card->fields()->addWidget(dropdown);
    return dropdown;
}
