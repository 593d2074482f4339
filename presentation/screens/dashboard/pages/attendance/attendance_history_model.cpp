/*
 * Gives the history list a heading row followed by one row per record, so the record at index i
 * sits at row i + 1. With no records there are no rows, not even the heading.
 */
#include "presentation/screens/dashboard/pages/attendance/attendance_history_model.h"

#include "presentation/screens/dashboard/pages/attendance/attendance_history_list.h"

void AttendanceHistoryModel::setRecords(const QList<History>& records)
{
    // Equal records skip the reset, so the view keeps its selection.
    if (records == m_records)
        return;
    beginResetModel();
    m_records = records;
    endResetModel();
}

int AttendanceHistoryModel::rowCount(const QModelIndex& parent) const
{
    // The heading leads the records.
    return parent.isValid() || m_records.isEmpty() ? 0 : int(m_records.size()) + 1;
}

QVariant AttendanceHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    if (index.row() == kHeadingRow)
        return AttendanceHistoryList::headingText;
    const History& record = m_records.at(index.row() - 1);
    return record.subjectName().value_or(QString());
}
