#pragma once

#include <QDateTime>

#include <optional>

#include "app/providers/form_requests/attachment_form_state.h"

// The leave form (id "3"): the leave-type list, the reason, the attachment and the first and
// last day of the leave.
class LeaveRequestProvider final : public AttachmentFormState {
    Q_OBJECT
public:
    LeaveRequestProvider()
        : AttachmentFormState(RequestFormShape::leaveRequest)
    { }

    const FormOptionList& leaveType() const { return optionList(0); }
    void setSelectedLeaveType(const QString& name) { selectOption(0, name); }
    void setDropdownOptions(FormOptions leaveTypes) { replaceOptions({ std::move(leaveTypes) }); }
    void setLeaveTypeCompulsoryMap(QMap<QString, QString> map) { setCompulsoryMap(std::move(map)); }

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

protected:
    bool validateMore() override;
    bool isModifiedMore() const override { return totalDays() != 0; }
    void resetMore() override;
    void clearMore() override;
    void addDates(ApiFields& fields) const override;

private:
    std::optional<QDateTime> m_startDate;
    std::optional<QDateTime> m_endDate;
    bool m_dateError = false;
    QString m_dateErrorText;
};
