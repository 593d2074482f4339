#include "app/providers/form_requests/request_form_shape.h"

using namespace Qt::StringLiterals;

namespace {
using Source = RequestFormShape::Entry::Source;
const RequestFormShape::Entry kFormId { u"form_id"_s, Source::FormId };
const RequestFormShape::Entry kDates { {}, Source::Dates };
const RequestFormShape::Entry kAttachment { u"files_images"_s, Source::Attachment };
const RequestFormShape::Entry kReason { u"cmnt"_s, Source::Reason };
}

// The backend's field names, misspellings included ("deparment"), are what it reads.
const RequestFormShape RequestFormShape::campusChange {
    .formId = u"1"_s,
    .placeholders = { u"Select campus"_s, u"Select section"_s },
    .resetClearsListErrors = { 0, 1 },
    .resetClearsReasonError = true,
    .entries = { kFormId, { u"transfer_to_campus"_s, Source::SelectedKey, 0 },
        { u"transfer_to_section"_s, Source::SelectedKey, 1 }, kReason },
};

const RequestFormShape RequestFormShape::batchChange {
    .formId = u"2"_s,
    .placeholders = { u"Select section"_s },
    .hasLoadingFlag = false,
    .entries = { kFormId, { u"transfer_to_section"_s, Source::SelectedKey, 0 }, kReason },
};

const RequestFormShape RequestFormShape::leaveRequest {
    .formId = u"3"_s,
    .placeholders = { u"Select leave type"_s },
    .attachmentList = 0,
    .resetClearsListErrors = { 0 },
    .resetClearsReasonError = true,
    .resetClearsAttachmentError = true,
    .entries = { kFormId, kDates, { u"leave_type"_s, Source::SelectedName, 0 }, kAttachment, kReason },
};

const RequestFormShape RequestFormShape::meetingCounseling {
    .formId = u"6"_s,
    .placeholders = { u"Select department"_s },
    .entries = { kFormId, { u"deparment"_s, Source::SelectedKey, 0 }, kReason },
};

const RequestFormShape RequestFormShape::newCardRequest {
    .formId = u"7"_s,
    .placeholders = { u"Select reason type"_s },
    .attachmentList = 0,
    .resetClearsListErrors = { 0 },
    .resetClearsReasonError = true,
    .resetClearsAttachmentError = true,
    .entries = { kFormId, { u"leave_type"_s, Source::SelectedKey, 0 }, kAttachment, kReason },
};

const RequestFormShape RequestFormShape::inquiryForm {
    .formId = u"8"_s,
    .placeholders = { u"Select department"_s, u"Select inquiry type"_s },
    .attachmentList = 1,
    .resetClearsReasonError = true,
    .resetClearsAttachmentError = true,
    .entries = { kFormId, { u"deparment"_s, Source::SelectedName, 0 }, { u"leave_type"_s, Source::SelectedName, 1 },
        kAttachment, kReason },
};
