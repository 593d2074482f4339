#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "app/providers/form_requests/form_option_list.h"

class RequestFormState;

// What a submission adds of the student's place besides their id and token.
enum class IdentityFields {
    BranchAndSection, // current_branch, then current_adm_section
    Branch, // current_branch only
};

// A request form the app has a page for, described once: how the backend knows it, what its
// state holds and sends, and the rows of its page. request_form_shape.cpp holds the six ("1", "2",
// "3", "6", "7", "8"); ids without one ("4", "5") have no page, no fields and no state.
struct RequestFormShape {
    // One entry of the request map the form's state builds, in order.
    struct Entry {
        enum class Source {
            FormId, // the chosen form's id
            SelectedKey, // the key chosen in the list `list`
            SelectedName, // the name chosen in the list `list`
            Dates, // start_date, end_date, number_of_days (the leave form)
            Attachment, // files_images, when a file is picked
            Reason, // cmnt: the reason with its commas and apostrophes escaped
        };
        QString name;
        Source source;
        std::optional<OptionListId> list = {};
    };

    // One row of the form's card, top to bottom.
    struct Row {
        enum class Kind {
            DateRange, // the leave's first and last day, the day count and the date hint
            Dropdown, // the option list `list` under `label`, `hint` under it while the list's flag is set
            Reason, // the reason field under `label`, `lines` high, its message or hint under it
            CurrentPicture, // "Current Picture" over the card picture of the student
            Attachment, // the attachment box, then "Please select file" while a required file is missing
        };
        Kind kind;
        QString label = {};
        std::optional<OptionListId> list = {};
        QString hint = {};
        int lines = 10;
    };

    // The backend's id of the form, the route of its page, the key under which the backend lists
    // its fields, and what a submission carries of the student's place.
    QString formId {};
    QString route {};
    QString fieldsKey {};
    IdentityFields identity = IdentityFields::Branch;
    // The registry's state of the form.
    RequestFormState& (*state)() = nullptr;

    // One option list of the form: which it is, the entry it starts with (an empty key), the
    // backend's select field whose options follow it, and whether a load of the form's fields puts
    // the choice back on that first entry (the other lists keep theirs).
    struct OptionList {
        OptionListId id;
        QString placeholder;
        QString field;
        bool loadResetsChoice = false;
    };
    QList<OptionList> lists {};
    // The select field whose options map each type of the attachment list to "1" where a file
    // is required; empty when the form carries no attachment.
    QString ruleField {};
    // Without one (batch change), the page follows the form request's loading instead.
    bool hasLoadingFlag = true;
    // The list whose choice decides whether a file must be attached; none: the form carries none.
    std::optional<OptionListId> attachmentList {};
    // What resetFields clears besides the reason text and the selections.
    QList<OptionListId> resetClearsListErrors {};
    bool resetClearsReasonError = false;
    bool resetClearsAttachmentError = false;
    QList<Entry> entries {};

    // The page: its object name, its rows, what the reason field's validator says of an empty
    // text, and the file types its attachment box offers.
    QString pageName {};
    QList<Row> rows {};
    QString reasonEmptyMessage {};
    QStringList attachmentTypes {};

    // The leave, new-card and inquiry forms carry the one attachment of FilePickerProvider.
    bool hasAttachment() const { return attachmentList.has_value(); }
    // The leave form asks for the first and the last day.
    bool hasDates() const;
    // The new-card form shows the picture the card replaces, and is not offered without one.
    bool showsCurrentPicture() const;

    static const RequestFormShape campusChange;
    static const RequestFormShape batchChange;
    static const RequestFormShape leaveRequest;
    static const RequestFormShape meetingCounseling;
    static const RequestFormShape newCardRequest;
    static const RequestFormShape inquiryForm;

    // The six, by id.
    static const QList<const RequestFormShape*>& all();
    // The form of `formId`, or nullptr.
    static const RequestFormShape* find(const QString& formId);
};
