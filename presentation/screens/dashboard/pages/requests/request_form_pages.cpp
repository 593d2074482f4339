#include "presentation/screens/dashboard/pages/requests/request_form_pages.h"

using namespace Qt::StringLiterals;

namespace {
using Kind = RequestFormRow::Kind;

const QString kSpecifyReason = u"Specify the reason"_s;
const QString kSectionHint = u"Please select a section"_s;
const QString kDepartmentHint = u"Please select department"_s;
const RequestFormRow kAttachment { Kind::Attachment };

RequestFormRow reason(const QString& label, int lines = 10)
{
    return { Kind::Reason, label, -1, {}, lines };
}

const RequestFormLayout& campusChange()
{
    static const RequestFormLayout layout { u"campusChangePage"_s, u"1"_s,
        {
            { Kind::Dropdown, u"Transfer to campus"_s, 0, u"Please select a campus"_s },
            { Kind::Dropdown, u"Transfer to section"_s, 1, kSectionHint },
            reason(u"Specify the reason to change the campus"_s),
        },
        u"Specify the reason to change the campus"_s };
    return layout;
}

const RequestFormLayout& batchChange()
{
    static const RequestFormLayout layout { u"batchChangePage"_s, u"2"_s,
        {
            { Kind::Dropdown, u"Transfer to section"_s, 0, kSectionHint },
            reason(u"Specify the reason to change the campus"_s),
        },
        kSpecifyReason };
    return layout;
}

const RequestFormLayout& leaveRequest()
{
    static const RequestFormLayout layout { u"leaveRequestPage"_s, u"3"_s,
        {
            { Kind::DateRange },
            { Kind::Dropdown, u"Leave type"_s, 0, u"Please select leave type"_s },
            reason(u"Specify the reason to leave request"_s),
            kAttachment,
        },
        kSpecifyReason, { u"png"_s, u"jpeg"_s, u"jpg"_s, u"pdf"_s, u"heic"_s } };
    return layout;
}

const RequestFormLayout& meetingCounseling()
{
    static const RequestFormLayout layout { u"meetingCounselingPage"_s, u"6"_s,
        {
            { Kind::Dropdown, u"Department"_s, 0, kDepartmentHint },
            reason(u"Specify the reason to meeting"_s),
        },
        kSpecifyReason };
    return layout;
}

// The reason type's hint says why nothing was sent when no type is chosen.
const RequestFormLayout& newCardRequest()
{
    static const RequestFormLayout layout { u"newCardRequestPage"_s, u"7"_s,
        {
            { Kind::CurrentPicture },
            { Kind::Dropdown, u"Reason type"_s, 0, u"Please select reason type"_s },
            reason(u"Specify the reason to request new card"_s, 6),
            kAttachment,
        },
        kSpecifyReason, { u"png"_s, u"jpeg"_s, u"jpg"_s, u"heic"_s } };
    return layout;
}

const RequestFormLayout& inquiryForm()
{
    static const RequestFormLayout layout { u"inquiryFormPage"_s, u"8"_s,
        {
            { Kind::Dropdown, u"Department"_s, 0, kDepartmentHint },
            { Kind::Dropdown, u"Inquiry type"_s, 1, u"Please select inquiry type"_s },
            reason(kSpecifyReason),
            kAttachment,
        },
        kSpecifyReason, { u"png"_s, u"jpeg"_s, u"jpg"_s, u"pdf"_s, u"docx"_s, u"doc"_s, u"page"_s, u"heic"_s } };
    return layout;
}

}

CampusChangePage::CampusChangePage(QWidget* parent)
    : RequestFormPage(campusChange(), parent)
{ }

BatchChangePage::BatchChangePage(QWidget* parent)
    : RequestFormPage(batchChange(), parent)
{ }

LeaveRequestPage::LeaveRequestPage(QWidget* parent)
    : RequestFormPage(leaveRequest(), parent)
{ }

MeetingCounselingPage::MeetingCounselingPage(QWidget* parent)
    : RequestFormPage(meetingCounseling(), parent)
{ }

NewCardRequestPage::NewCardRequestPage(QWidget* parent)
    : RequestFormPage(newCardRequest(), parent)
{ }

InquiryFormPage::InquiryFormPage(QWidget* parent)
    : RequestFormPage(inquiryForm(), parent)
{ }
