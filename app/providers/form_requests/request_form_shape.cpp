/*
 * Defines the six request forms as constant data, with a few queries over it. Each shape ties an
 * id to a page, to the state that holds the input, and to the lists, request entries and rows that
 * belong to the form, so the forms differ by their tables and not by code. The state matches the
 * lists by position and sends the entries in order, so the order inside these tables matters.
 * Settings a shape leaves out take the defaults of the struct, such as Branch for the identity.
 */
#include "app/providers/form_requests/request_form_shape.h"

#include <algorithm>

#include "app/providers/app_provider.h"
#include "app/providers/form_requests/batch_change_provider.h"
#include "app/providers/form_requests/campus_change_provider.h"
#include "app/providers/form_requests/inquiry_form_provider.h"
#include "app/providers/form_requests/leave_request_provider.h"
#include "app/providers/form_requests/meeting_counseling_provider.h"
#include "app/providers/form_requests/new_card_request_provider.h"
#include "app/routes/app_routes.h"
#include "platform/ui/provider_registry.h"

using namespace Qt::StringLiterals;

namespace {
using Source = RequestFormShape::Entry::Source;
using Kind = RequestFormShape::Row::Kind;
using List = OptionListId;

// Each State gives a plain function whose address a shape can hold from start-up on, while the
// registry is asked only when that function is called.
template <class State> RequestFormState& lookUp()
{
    return AppProvider::registry().of<State>();
}

// The shared constants must stay above the shapes: objects of one source file are initialised in
// the order of their definitions, and the shapes copy these while they are built.
const RequestFormShape::Entry kFormId { u"form_id"_s, Source::FormId };
// Carries no name because one such entry becomes three fields, which the state's addDates names
// itself.
const RequestFormShape::Entry kDates { {}, Source::Dates };
const RequestFormShape::Entry kAttachment { u"files_images"_s, Source::Attachment };
const RequestFormShape::Entry kReason { u"cmnt"_s, Source::Reason };

const QString kSpecifyReason = u"Specify the reason"_s;
const QString kSectionHint = u"Please select a section"_s;
const QString kDepartmentHint = u"Please select department"_s;
const QString kSelectSection = u"Select section"_s;
// The campus and section names serve both ways: as the select field the options come from and as
// the name the chosen key is sent under.
const QString kCampusField = u"transfer_to_campus"_s;
const QString kSectionField = u"transfer_to_section"_s;
const QString kSelectDepartment = u"Select department"_s;
const QString kDepartmentField = u"department"_s;
const RequestFormShape::Row kAttachmentRow { Kind::Attachment };

// The list and the hint stay empty, as this row has no options to choose from. A caller that gives
// no height gets 10 lines; the new card form asks for 6.
RequestFormShape::Row reasonRow(const QString& label, int lines = 10)
{
    return { Kind::Reason, label, std::nullopt, {}, lines };
}
}

// The backend's field names, misspellings included ("deparment"), are what it reads.
const RequestFormShape RequestFormShape::campusChange {
    .formId = u"1"_s,
    .route = AppRoutes::campusChangePage,
    .fieldsKey = u"campus_change_request"_s,
    .identity = IdentityFields::BranchAndSection,
    .state = &lookUp<CampusChangeProvider>,
    // The campus choice starts on the list's first entry, its placeholder; the section stays.
    .lists = { { List::campus, u"Select campus"_s, kCampusField, true },
        { List::section, kSelectSection, kSectionField } },
    .resetClearsListErrors = { List::campus, List::section },
    .resetClearsReasonError = true,
    .entries = { kFormId, { kCampusField, Source::SelectedKey, List::campus },
        { kSectionField, Source::SelectedKey, List::section }, kReason },
    .pageName = u"campusChangePage"_s,
    .rows = {
        { Kind::Dropdown, u"Transfer to campus"_s, List::campus, u"Please select a campus"_s },
        { Kind::Dropdown, u"Transfer to section"_s, List::section, kSectionHint },
        reasonRow(u"Specify the reason to change the campus"_s),
    },
    .reasonEmptyMessage = u"Specify the reason to change the campus"_s,
};

// The one shape without a loading flag of its own. It also gives no resetClears setting, so
// resetFields leaves the reason's error flag as it was.
const RequestFormShape RequestFormShape::batchChange {
    .formId = u"2"_s,
    .route = AppRoutes::batchChangePage,
    .fieldsKey = u"batch_change_request"_s,
    .identity = IdentityFields::BranchAndSection,
    .state = &lookUp<BatchChangeProvider>,
    .lists = { { List::section, kSelectSection, kSectionField } },
    .hasLoadingFlag = false,
    .entries = { kFormId, { kSectionField, Source::SelectedKey, List::section }, kReason },
    .pageName = u"batchChangePage"_s,
    .rows = {
        { Kind::Dropdown, u"Transfer to section"_s, List::section, kSectionHint },
        reasonRow(u"Specify the reason to change the campus"_s),
    },
    .reasonEmptyMessage = kSpecifyReason,
};

// With a file picked, the request holds form_id, start_date, end_date, number_of_days, leave_type,
// files_images and cmnt, in this order. The leave type goes out by name and not by key, and the
// same name is what the attachment rule is looked up with.
const RequestFormShape RequestFormShape::leaveRequest {
    .formId = u"3"_s,
    .route = AppRoutes::leaveRequestPage,
    .fieldsKey = u"leave_request_form"_s,
    .state = &lookUp<LeaveRequestProvider>,
    .lists = { { List::leaveType, u"Select leave type"_s, u"leave_type"_s, true } },
    .ruleField = u"leave_type_check"_s,
    .attachmentList = List::leaveType,
    .resetClearsListErrors = { List::leaveType },
    .resetClearsReasonError = true,
    .resetClearsAttachmentError = true,
    .entries = { kFormId, kDates, { u"leave_type"_s, Source::SelectedName, List::leaveType }, kAttachment, kReason },
    .pageName = u"leaveRequestPage"_s,
    .rows = {
        { Kind::DateRange },
        { Kind::Dropdown, u"Leave type"_s, List::leaveType, u"Please select leave type"_s },
        reasonRow(u"Specify the reason to leave request"_s),
        kAttachmentRow,
    },
    .reasonEmptyMessage = kSpecifyReason,
    .attachmentTypes = { u"png"_s, u"jpeg"_s, u"jpg"_s, u"pdf"_s, u"heic"_s },
};

// The options are read from `department` but the choice is sent as `deparment`, so the two
// spellings must not be made equal. Without an attachment list and a rule field, a picked file is
// left out of this form's request.
const RequestFormShape RequestFormShape::meetingCounseling {
    .formId = u"6"_s,
    .route = AppRoutes::meetingRequestPage,
    .fieldsKey = u"meeting_counseling_request"_s,
    .state = &lookUp<MeetingCounselingProvider>,
    .lists = { { List::department, kSelectDepartment, kDepartmentField } },
    .entries = { kFormId, { u"deparment"_s, Source::SelectedKey, List::department }, kReason },
    .pageName = u"meetingCounselingPage"_s,
    .rows = {
        { Kind::Dropdown, u"Department"_s, List::department, kDepartmentHint },
        reasonRow(u"Specify the reason to meeting"_s),
    },
    .reasonEmptyMessage = kSpecifyReason,
};

// The reason type's hint says why nothing was sent when no type is chosen.
const RequestFormShape RequestFormShape::newCardRequest {
    .formId = u"7"_s,
    .route = AppRoutes::newCardRequestRoute,
    .fieldsKey = u"new_id_card_request"_s,
    .state = &lookUp<NewCardRequestProvider>,
    .lists = { { List::reasonType, u"Select reason type"_s, u"reason_type"_s, true } },
    .ruleField = u"reason_type_check"_s,
    .attachmentList = List::reasonType,
    .resetClearsListErrors = { List::reasonType },
    .resetClearsReasonError = true,
    .resetClearsAttachmentError = true,
    .entries = { kFormId, { u"leave_type"_s, Source::SelectedKey, List::reasonType }, kAttachment, kReason },
    .pageName = u"newCardRequestPage"_s,
    .rows = {
        { Kind::CurrentPicture },
        { Kind::Dropdown, u"Reason type"_s, List::reasonType, u"Please select reason type"_s },
        reasonRow(u"Specify the reason to request new card"_s, 6),
        kAttachmentRow,
    },
    .reasonEmptyMessage = kSpecifyReason,
    .attachmentTypes = { u"png"_s, u"jpeg"_s, u"jpg"_s, u"heic"_s },
};

// Both choices go out by name, and the inquiry type travels as `leave_type` although its options
// come from `inquiry_type`. The file rule hangs on the inquiry type alone; the department has no
// say in it.
const RequestFormShape RequestFormShape::inquiryForm {
    .formId = u"8"_s,
    .route = AppRoutes::inquiryFormRoute,
    .fieldsKey = u"inquiry"_s,
    .state = &lookUp<InquiryFormProvider>,
    .lists = { { List::department, kSelectDepartment, kDepartmentField, true },
        { List::inquiryType, u"Select inquiry type"_s, u"inquiry_type"_s, true } },
    .ruleField = u"inquiry_type_check"_s,
    .attachmentList = List::inquiryType,
    .resetClearsReasonError = true,
    .resetClearsAttachmentError = true,
    .entries = { kFormId, { u"deparment"_s, Source::SelectedName, List::department },
        { u"leave_type"_s, Source::SelectedName, List::inquiryType }, kAttachment, kReason },
    .pageName = u"inquiryFormPage"_s,
    .rows = {
        { Kind::Dropdown, u"Department"_s, List::department, kDepartmentHint },
        { Kind::Dropdown, u"Inquiry type"_s, List::inquiryType, u"Please select inquiry type"_s },
        reasonRow(kSpecifyReason),
        kAttachmentRow,
    },
    .reasonEmptyMessage = kSpecifyReason,
    .attachmentTypes = { u"png"_s, u"jpeg"_s, u"jpg"_s, u"pdf"_s, u"docx"_s, u"doc"_s, u"page"_s, u"heic"_s },
};

// Derived from the entries, so a form that sends dates also has them checked by the state's
// validateFields, with no second setting to keep in step.
bool RequestFormShape::hasDates() const
{
    return std::any_of(
        entries.begin(), entries.end(), [](const Entry& entry) { return entry.source == Source::Dates; });
}

// Derived from the rows: a shape with this row is also one whose state takes over the picture that
// a load brings.
bool RequestFormShape::showsCurrentPicture() const
{
    return std::any_of(rows.begin(), rows.end(), [](const Row& row) { return row.kind == Kind::CurrentPicture; });
}

// Holds the addresses of the static shapes and owns none of them. A new shape must be added here
// too, or find does not reach it.
const QList<const RequestFormShape*>& RequestFormShape::all()
{
    static const QList<const RequestFormShape*> forms { &campusChange, &batchChange, &leaveRequest, &meetingCounseling,
        &newCardRequest, &inquiryForm };
    return forms;
}

// Compares the ids exactly, so "4" passes all six shapes and ends as nullptr, which callers must
// check for.
const RequestFormShape* RequestFormShape::find(const QString& formId)
{
    for (const RequestFormShape* form : all())
        if (form->formId == formId)
            return form;
    return nullptr;
}
