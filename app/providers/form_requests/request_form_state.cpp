/*
 * Keeps the input of one request form and turns it into the fields of a submission; the form's
 * shape decides which lists, dates, rules and attachment apply. A load brings options and
 * attachment rules, the setters take the student's choices, and the validators set the error
 * flags. A submission runs in one flight: it reads the picked file on a worker, builds the fields
 * in the order of the shape's entries and hands them to the FormRequestProvider. Validation is not
 * part of that path, so it has to be asked for separately.
 */
#include "app/providers/form_requests/request_form_state.h"

#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QWidget>
#include <QtConcurrent>

#include <QCoroFuture>

#include "app/providers/app_provider.h"
#include "app/providers/form_requests/file_picker_provider.h"
#include "app/providers/form_requests/form_request_provider.h"
#include "core/utils/string_utils.h"
#include "platform/ui/provider_registry.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcRequestForm, "velmora.forms")

namespace {

// Absent bytes mean failure, with the reason in `error`. An empty file gives present but empty
// bytes and counts as read.
struct ReadFile {
    std::optional<QByteArray> bytes;
    QString error;
};

ReadFile readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return { std::nullopt, file.errorString() };
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got and reports no failure itself, so a read that broke off
    // halfway shows only here.
    if (file.error() != QFileDevice::NoError)
        return { std::nullopt, file.errorString() };
    return { std::move(bytes), {} };
}

// Local time to the millisecond: a calendar day goes out as "2025-03-07 00:00:00.000".
QString dateText(const std::optional<QDateTime>& date)
{
    return date ? date->toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s) : QString();
}

}

RequestFormState::RequestFormState(const RequestFormShape& shape)
    : m_shape(shape)
{
    // Creates the lists in the shape's order: m_lists and shape.lists share their indexes, which
    // takeLoadedFields relies on.
    for (const RequestFormShape::OptionList& list : shape.lists)
        m_lists << FormOptionList(list.id, list.placeholder);
}

qsizetype RequestFormState::indexOf(OptionListId id) const
{
    for (qsizetype i = 0; i < m_lists.size(); ++i)
        if (m_lists.at(i).id() == id)
            return i;
    // Each form's own calls name only the lists of its shape.
    qFatal("request form %s has no option list %s", qPrintable(m_shape.formId), qPrintable(optionListName(id)));
}

// The argument is ignored and the reason field's own text decides. The error is only taken away
// here; for an emptied text it comes back with validateFields.
void RequestFormState::setReason(const QString&)
{
    if (!m_reason.text().isEmpty())
        m_reasonError = false;
    notifyListeners();
}

void RequestFormState::selectOption(OptionListId list, const QString& name)
{
    FormOptionList& options = mutableList(list);
    if (!options.select(name))
        return;
    // The attachment list is optional, and an absent one equals no list, so forms without
    // attachments skip this.
    if (list == m_shape.attachmentList)
        followAttachmentRule();
    // Going back to the placeholder is no valid choice, so an error already shown stays.
    if (name != options.placeholder())
        options.setError(false);
    notifyListeners();
}

void RequestFormState::followAttachmentRule()
{
    if (m_shape.hasAttachment())
        m_attachmentRequired = isAttachmentRequired(optionList(*m_shape.attachmentList).selectedName());
}

void RequestFormState::takeLoadedFields(
    QList<FormOptions> lists, QMap<QString, QString> rules, const std::optional<QString>& picture)
{
    if (m_shape.showsCurrentPicture() && picture)
        m_currentImage = *picture;
    if (!m_shape.ruleField.isEmpty())
        m_compulsory = std::move(rules);
    for (qsizetype i = 0; i < m_lists.size(); ++i)
        if (m_shape.lists.at(i).loadResetsChoice)
            m_lists[i].clearSelection();
    // Needs the new rules and the cleared choices, so it comes after both; replaceOptions then
    // sends the one notification for the whole load.
    followAttachmentRule();
    replaceOptions(std::move(lists));
}

void RequestFormState::replaceOptions(QList<FormOptions> lists)
{
    // Matched by position: surplus incoming lists are dropped, and lists of the form beyond the
    // last incoming one keep their options.
    for (qsizetype i = 0; i < lists.size() && i < m_lists.size(); ++i)
        m_lists[i].setOptions(std::move(lists[i]));
    notifyListeners();
}

bool RequestFormState::validateFields()
{
    bool failed = false;
    // Does not stop at the first failure, so each list gets its flag and all errors can be shown
    // at once. A missing attachment is not checked here but in validateAttachments.
    for (FormOptionList& list : m_lists) {
        list.setError(list.isPlaceholderSelected());
        failed = failed || list.hasError();
    }
    m_reasonError = m_reason.text().isEmpty();
    failed = failed || m_reasonError;
    if (m_shape.hasDates()) {
        validateDates();
        failed = failed || m_dateError;
    }
    notifyListeners();
    return !failed;
}

bool RequestFormState::isAttachmentRequired(const QString& name) const
{
    // A name the map does not hold gives an empty text, so an unknown type or the lack of rules
    // means no file is required.
    return m_compulsory.value(name) == u"1"_s;
}

bool RequestFormState::validateAttachments(const FilePickerProvider& picker)
{
    const std::optional<QString> path = picker.selectedFilePath();
    // Does not look at m_attachmentRequired: a caller should ask for this check only where a file
    // is needed.
    m_attachmentError = !path || path->isEmpty();
    notifyListeners();
    return !m_attachmentError;
}

void RequestFormState::setCompulsoryMap(QMap<QString, QString> map)
{
    m_compulsory = std::move(map);
    notifyListeners();
}

void RequestFormState::setCurrentImage(const QString& address)
{
    m_currentImage = address;
    notifyListeners();
}

void RequestFormState::setStartDate(const QDateTime& date)
{
    m_startDate = date;
    // With only one of the two days set this already raises the flag, with the text that asks for
    // a date.
    validateDates();
    notifyListeners();
}

void RequestFormState::setEndDate(const QDateTime& date)
{
    m_endDate = date;
    validateDates();
    notifyListeners();
}

int RequestFormState::totalDays() const
{
    if (!m_startDate || !m_endDate)
        return 0;
    // Calendar days: counting 24-hour periods would lose a day across a daylight-saving change.
    return int(m_startDate->toLocalTime().date().daysTo(m_endDate->toLocalTime().date())) + 1;
}

void RequestFormState::validateDates()
{
    m_dateErrorText.clear();
    if (m_startDate && m_endDate) {
        // Equal values pass, so a leave of one day is valid.
        m_dateError = *m_endDate < *m_startDate;
        if (m_dateError)
            m_dateErrorText = u"Invalid date"_s;
    } else {
        m_dateError = true;
        m_dateErrorText = u"Select start or end date"_s;
    }
}

bool RequestFormState::isFormModified() const
{
    if (!m_reason.text().isEmpty() || (m_shape.hasDates() && totalDays() != 0))
        return true;
    // The placeholder has an empty key, so a list still on its first entry is no change.
    for (const FormOptionList& list : m_lists)
        if (!list.selectedKey().isEmpty())
            return true;
    return false;
}

// Empties the input for another use of the form but keeps the rules map and the current picture,
// which clearSessionData drops as well.
void RequestFormState::resetFields()
{
    m_reason.clear();
    for (FormOptionList& list : m_lists)
        list.clearSelection();
    for (const OptionListId list : m_shape.resetClearsListErrors)
        mutableList(list).setError(false);
    if (m_shape.resetClearsReasonError)
        m_reasonError = false;
    if (m_shape.resetClearsAttachmentError)
        m_attachmentError = false;
    // The selection went back to its placeholder: a requirement of the type chosen before must not
    // stay behind (a later visit whose fields do not load would ask for a file for nothing).
    followAttachmentRule();
    // The date hint's text stays, hidden with its flag.
    m_startDate.reset();
    m_endDate.reset();
    m_dateError = false;
    notifyListeners();
}

void RequestFormState::clearSessionData()
{
    m_reason.clear();
    for (FormOptionList& list : m_lists)
        list.restore();
    m_reasonError = false;
    m_compulsory.clear();
    m_attachmentRequired = false;
    m_attachmentError = false;
    m_startDate.reset();
    m_endDate.reset();
    m_dateError = false;
    m_dateErrorText.clear();
    m_currentImage.clear();
    // A submission still waiting finds its guard no longer current and ends without sending the
    // old input.
    m_submission.forget();
    notifyListeners();
}

QCoro::Task<std::optional<ApiFields>> RequestFormState::createFormData(
    FormArguments arguments, const FilePickerProvider* picker)
{
    std::optional<ApiFile> attachment;
    const std::optional<PickedFile> picked
        = m_shape.hasAttachment() && picker ? picker->selectedFile() : std::optional<PickedFile>();
    if (picked && !picked->path.isEmpty()) {
        // What the student picked and was shown: the document itself, or the smaller copy a
        // picture was replaced by. Read on a worker: a large file would freeze the window.
        const platform::SingleFlight::Guard values = m_submission.guard();
        // The worker gets its own copy of the path and touches nothing of this object, which may
        // be gone before the read ends.
        QFuture<ReadFile> reading = QtConcurrent::run(&readWhole, picked->path);
        const ReadFile read = co_await reading;
        if (!values.current()) // emptied by a logout, or gone, while the file was read
            co_return std::nullopt;
        if (!read.bytes) {
            qCWarning(lcRequestForm).noquote() << "[RequestForm] the attachment cannot be read:" << read.error;
            Q_EMIT attachmentUnreadable();
            co_return std::nullopt;
        }
        attachment = ApiFile::fromBytes(*read.bytes, picked->name);
    }
    // Built after the wait, so the fields hold the input as it stands once the file is read.
    co_return formData(arguments, attachment);
}

QCoro::Task<FormSendOutcome> RequestFormState::submit(
    const QWidget* page, FormArguments form, const FilePickerProvider* picker)
{
    return m_submission.run(this, &RequestFormState::send, page, std::move(form), picker);
}

// Runs as the flight's operation: its start and its end notify. After each wait only what the
// guard allows is touched: a logout or the end of this state may have come meanwhile.
QCoro::Task<FormSendOutcome> RequestFormState::send(
    const QWidget* page, FormArguments form, const FilePickerProvider* picker)
{
    // Turns null when the page is destroyed, which a plain pointer held across the wait would not
    // show.
    const QPointer<const QWidget> context(page);
    const platform::SingleFlight::Guard values = m_submission.guard();
    notifyListeners(); // sending
    QCoro::Task<std::optional<ApiFields>> building = createFormData(form, picker);
    std::optional<ApiFields> entries = co_await std::move(building);
    // Comes before the registry is asked, so without fields, after a logout or with the page
    // closed nothing is sent.
    if (!entries || !values.current() || !context)
        co_return FormSendOutcome::nothingToShow;
    QCoro::Task<FormSendOutcome> sending
        = AppProvider::registry().of<FormRequestProvider>().sendData(form.formId, std::move(*entries));
    // Nothing of this object is used after this wait, so the guard needs no second check.
    const FormSendOutcome outcome = co_await std::move(sending);
    co_return outcome;
}

ApiFields RequestFormState::formData(const FormArguments& arguments, const std::optional<ApiFile>& attachment) const
{
    using Source = RequestFormShape::Entry::Source;
    ApiFields fields;
    // An entry with a selected key or name must carry a list, and one of this shape's lists: it is
    // dereferenced unchecked, and indexOf ends the program for an unknown one.
    for (const RequestFormShape::Entry& entry : m_shape.entries) {
        switch (entry.source) {
        case Source::FormId:
            fields.append({ entry.name, arguments.formId });
            break;
        case Source::SelectedKey:
            fields.append({ entry.name, optionList(*entry.list).selectedKey() });
            break;
        case Source::SelectedName:
            fields.append({ entry.name, optionList(*entry.list).selectedName() });
            break;
        case Source::Dates:
            addDates(fields);
            break;
        case Source::Attachment:
            // Without a file the field is left out altogether rather than sent empty.
            if (attachment)
                fields.append({ entry.name, *attachment });
            break;
        case Source::Reason:
            // The whole text as typed, blanks at its ends included.
            fields.append({ entry.name, replaceComas(m_reason.text()) });
            break;
        }
    }
    return fields;
}

// Adds all three fields even when no day is set: two empty texts and "0".
void RequestFormState::addDates(ApiFields& fields) const
{
    fields.append({ u"start_date"_s, dateText(m_startDate) });
    fields.append({ u"end_date"_s, dateText(m_endDate) });
    fields.append({ u"number_of_days"_s, QString::number(totalDays()) });
}
