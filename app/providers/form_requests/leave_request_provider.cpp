/*
 * Adds a start and an end date to a request form: each setter checks the pair again and notifies,
 * and the dates go out as local-time texts with the day count.
 */
#include "app/providers/form_requests/leave_request_provider.h"

using namespace Qt::StringLiterals;

namespace {
// Local time to the millisecond: a calendar day goes out as "2025-03-07 00:00:00.000".
QString dateText(const std::optional<QDateTime>& date)
{
    return date ? date->toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s) : QString();
}
}

void LeaveRequestProvider::setStartDate(const QDateTime& date)
{
    m_startDate = date;
    validateDates();
    notifyListeners();
}

void LeaveRequestProvider::setEndDate(const QDateTime& date)
{
    m_endDate = date;
    validateDates();
    notifyListeners();
}

// Both ends count: 3 March to 5 March is 2 + 1 = 3 days, and a single day is 1.
int LeaveRequestProvider::totalDays() const
{
    if (!m_startDate || !m_endDate)
        return 0;
    // Calendar days: counting 24-hour periods would lose a day across a daylight-saving change.
    return int(m_startDate->toLocalTime().date().daysTo(m_endDate->toLocalTime().date())) + 1;
}

void LeaveRequestProvider::validateDates()
{
    m_dateErrorText.clear();
    if (m_startDate && m_endDate) {
        // Compares full moments, not calendar days; equal ones are valid.
        m_dateError = *m_endDate < *m_startDate;
        if (m_dateError)
            m_dateErrorText = u"Invalid date"_s;
    } else {
        m_dateError = true;
        m_dateErrorText = u"Select start or end date"_s;
    }
}

bool LeaveRequestProvider::validateMore()
{
    // Checked afresh because a reset leaves m_dateError false although both dates are missing.
    validateDates();
    return !m_dateError;
}

void LeaveRequestProvider::resetMore()
{
    // The base class resets its own part first; without this call that part would keep its old
    // state.
    AttachmentFormState::resetMore();
    m_startDate.reset();
    m_endDate.reset();
    m_dateError = false;
}

void LeaveRequestProvider::clearMore()
{
    AttachmentFormState::clearMore();
    m_startDate.reset();
    m_endDate.reset();
    m_dateError = false;
    m_dateErrorText.clear();
}

void LeaveRequestProvider::addDates(ApiFields& fields) const
{
    fields.append({ u"start_date"_s, dateText(m_startDate) });
    fields.append({ u"end_date"_s, dateText(m_endDate) });
    fields.append({ u"number_of_days"_s, QString::number(totalDays()) });
}
