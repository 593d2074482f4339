/*
 * Builds the six concrete request pages by handing the shared frame one form description each;
 * nothing else differs between them here. The frame keeps a reference to the description, so each
 * RequestFormShape object must outlive the pages built on it.
 */
#include "presentation/screens/dashboard/pages/requests/request_form_pages.h"

#include "app/providers/form_requests/request_form_shape.h"

CampusChangePage::CampusChangePage(QWidget* parent)
    : RequestFormPage(RequestFormShape::campusChange, parent)
{ }

BatchChangePage::BatchChangePage(QWidget* parent)
    : RequestFormPage(RequestFormShape::batchChange, parent)
{ }

LeaveRequestPage::LeaveRequestPage(QWidget* parent)
    : RequestFormPage(RequestFormShape::leaveRequest, parent)
{ }

MeetingCounselingPage::MeetingCounselingPage(QWidget* parent)
    : RequestFormPage(RequestFormShape::meetingCounseling, parent)
{ }

NewCardRequestPage::NewCardRequestPage(QWidget* parent)
    : RequestFormPage(RequestFormShape::newCardRequest, parent)
{ }

InquiryFormPage::InquiryFormPage(QWidget* parent)
    : RequestFormPage(RequestFormShape::inquiryForm, parent)
{ }
