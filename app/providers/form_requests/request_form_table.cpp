/*
 * Ties a backend form id to its page route, field key, identity rule, shape and provider through
 * one static table, which find() scans by id. An entry reads its id and its attachment answer
 * through the shape pointer, so both are set in the shape alone. Providers are held as functions,
 * not objects, so building the table looks nothing up in the registry.
 */
#include "app/providers/form_requests/request_form_table.h"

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
// Each instantiation is a plain function whose address fits the entry's provider field; the
// provider it finds is returned as its RequestFormState base.
template <class Provider> RequestFormState& lookUp()
{
    return AppProvider::registry().of<Provider>();
}
}

const QString& RequestFormEntry::formId() const
{
    return shape->formId;
}

bool RequestFormEntry::hasAttachment() const
{
    // Zero counts as having an attachment; only a negative value means none.
    return shape->attachmentList >= 0;
}

const QList<RequestFormEntry>& RequestFormTable::entries()
{
    // Built on the first call and kept, unchanged, until the program ends, so the pointers find()
    // hands out stay valid.
    static const QList<RequestFormEntry> table {
        { &RequestFormShape::campusChange, AppRoutes::campusChangePage, u"campus_change_request"_s,
            IdentityFields::BranchAndSection, &lookUp<CampusChangeProvider> },
        { &RequestFormShape::batchChange, AppRoutes::batchChangePage, u"batch_change_request"_s,
            IdentityFields::BranchAndSection, &lookUp<BatchChangeProvider> },
        { &RequestFormShape::leaveRequest, AppRoutes::leaveRequestPage, u"leave_request_form"_s, IdentityFields::Branch,
            &lookUp<LeaveRequestProvider> },
        { &RequestFormShape::meetingCounseling, AppRoutes::meetingRequestPage, u"meeting_counseling_request"_s,
            IdentityFields::Branch, &lookUp<MeetingCounselingProvider> },
        { &RequestFormShape::newCardRequest, AppRoutes::newCardRequestRoute, u"new_id_card_request"_s,
            IdentityFields::Branch, &lookUp<NewCardRequestProvider> },
        { &RequestFormShape::inquiryForm, AppRoutes::inquiryFormRoute, u"inquiry"_s, IdentityFields::Branch,
            &lookUp<InquiryFormProvider> },
    };
    return table;
}

const RequestFormEntry* RequestFormTable::find(const QString& formId)
{
    for (const RequestFormEntry& entry : entries())
        if (entry.formId() == formId)
            return &entry;
    // Reached for an id such as "4", so a caller has to test the result before using it.
    return nullptr;
}
