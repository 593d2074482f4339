#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>

#include <QCoroTask>

#include <optional>

#include "app/providers/form_requests/form_option_list.h"
#include "app/providers/form_requests/form_outcomes.h"
#include "app/providers/form_requests/request_form_shape.h"
#include "core/api/api_fields.h"
#include "core/models/forms/form_arguments.h"
#include "core/notifiers/session_data_holder.h"
#include "platform/ui/change_notifier.h"
#include "platform/ui/single_flight.h"
#include "platform/ui/text_editing_controller.h"

class FilePickerProvider;
class QWidget;

// What a request form's page edits, validates and sends: the reason text, the option lists with
// their choices and hints, the attachment rule (leave, new card, inquiry), the leave's days, the
// card picture, and the submission under way. The six forms share this one state and differ only
// in their RequestFormShape; what a form does not have stays empty and asks for nothing. They keep
// their values from one visit to the next; logout empties them (clearSessionData).
class RequestFormState : public platform::ChangeNotifier, public SessionDataHolder {
    Q_OBJECT
public:
    const RequestFormShape& shape() const { return m_shape; }

    platform::TextEditingController& reasonController() { return m_reason; }
    QString reason() const { return m_reason.text(); }
    bool reasonError() const { return m_reasonError; }
    // True while a submission of this form runs, from building its request map to the end of its
    // send. The batch-change page does not show it (its shape has no loading flag).
    bool isLoading() const { return m_submission.isRunning(); }

    // The form's option lists, in its shape's order.
    const QList<FormOptionList>& optionLists() const { return m_lists; }
    // The list `id` of the form; only one its shape names.
    const FormOptionList& optionList(OptionListId id) const { return m_lists.at(indexOf(id)); }

    // The page's reason field writes into reasonController(); this clears the reason's hint once
    // the text is not empty. The argument is not consulted.
    void setReason(const QString& text);

    // Sets every hint of the form (a list still on its placeholder, an empty reason, and the
    // leave's dates), then answers whether none is set. A reason of blanks is filled in.
    bool validateFields();
    // The steps of every selection setter: the first option of that name is chosen (an unknown
    // name changes nothing), the list's hint goes unless the placeholder was chosen.
    void selectOption(OptionListId list, const QString& name);

    // The compulsory map of the form's type list holds "1" for a type that needs a file.
    const QMap<QString, QString>& compulsoryMap() const { return m_compulsory; }
    bool isAttachmentRequired(const QString& name) const;
    bool attachmentRequired() const { return m_attachmentRequired; }
    bool attachmentError() const { return m_attachmentError; }
    // Sets the attachment's hint when no file (or one without a path) is picked; true when a
    // file is.
    bool validateAttachments(const FilePickerProvider& picker);

    // The leave's first and last day.
    const std::optional<QDateTime>& startDate() const { return m_startDate; }
    const std::optional<QDateTime>& endDate() const { return m_endDate; }
    bool dateError() const { return m_dateError; }
    // Shown only while dateError() is set.
    const QString& dateErrorText() const { return m_dateErrorText; }
    // Each stores the day, runs the date check and notifies.
    void setStartDate(const QDateTime& date);
    void setEndDate(const QDateTime& date);
    // 0 unless both days are set; else the calendar days from the first to the last, both
    // counted (negative when the last is before the first).
    int totalDays() const;
    // "Select start or end date" while a day is missing, "Invalid date" when the last day comes
    // before the first; the flag clear otherwise.
    void validateDates();

    // The address of the student's current card picture (the new-card form).
    const QString& currentImage() const { return m_currentImage; }

    // What a load of the form's fields brings: `lists` in the shape's order, the attachment rule
    // read from the shape's rule field, the last card picture the backend gave. The lists the shape
    // names go back on their placeholder, the attachment rule of the choice is worked out again,
    // then the options are replaced; the picture is kept when the form shows one. One notification.
    void takeLoadedFields(
        QList<FormOptions> lists, QMap<QString, QString> rules, const std::optional<QString>& picture);

    // The request map in the order of the form's shape. A form with an attachment carries the
    // file `picker` holds (when it holds one with a path), read from that path, whether or not the
    // type requires it. None, with a log line, when that file cannot be read, or when the form
    // was emptied by a logout while it was read: then nothing must be sent.
    QCoro::Task<std::optional<ApiFields>> createFormData(FormArguments arguments, const FilePickerProvider* picker);

    // Builds the request map and sends it through FormRequestProvider for `page`. A press while
    // one runs waits for that one. How the send ended; nothing to show when it was not sent (the
    // file could not be read, the page or this form's values went meanwhile).
    QCoro::Task<FormSendOutcome> submit(const QWidget* page, FormArguments form, const FilePickerProvider* picker);

    // Whether the student entered anything (a picked file and the hints do not count).
    bool isFormModified() const;
    // The reason emptied and every choice back on its placeholder; the hints the form's shape
    // names cleared, and the leave's days. The option lists, the compulsory map and a submission
    // under way stay.
    void resetFields();

    // Logout: everything as created; a submission under way no longer counts.
    void clearSessionData() override;

Q_SIGNALS:
    // A send found the picked file no longer readable (moved, deleted, its rights taken): nothing
    // was sent, and the pick is of no use.
    void attachmentUnreadable();

protected:
    explicit RequestFormState(const RequestFormShape& shape);

    FormOptionList& mutableList(OptionListId id) { return m_lists[indexOf(id)]; }
    // New options for the lists, in their order; the choices stay as they are.
    void replaceOptions(QList<FormOptions> lists);
    void setCompulsoryMap(QMap<QString, QString> map);
    void setCurrentImage(const QString& address);

private:
    // Where the list `id` is among the form's lists.
    qsizetype indexOf(OptionListId id) const;
    // Whether the type chosen in the attachment list needs a file, by the compulsory map.
    void followAttachmentRule();
    QCoro::Task<FormSendOutcome> send(const QWidget* page, FormArguments form, const FilePickerProvider* picker);
    // The request map of the form's shape, `attachment` in its place when given.
    ApiFields formData(const FormArguments& arguments, const std::optional<ApiFile>& attachment) const;
    void addDates(ApiFields& fields) const;

    const RequestFormShape& m_shape;
    platform::TextEditingController m_reason;
    QList<FormOptionList> m_lists;
    bool m_reasonError = false;

    QMap<QString, QString> m_compulsory;
    bool m_attachmentRequired = false;
    bool m_attachmentError = false;

    std::optional<QDateTime> m_startDate;
    std::optional<QDateTime> m_endDate;
    bool m_dateError = false;
    QString m_dateErrorText;

    QString m_currentImage;

    platform::SingleFlight m_submission { [this] { notifyListeners(); } };
};
