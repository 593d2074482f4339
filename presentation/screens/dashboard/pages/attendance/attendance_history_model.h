#pragma once

#include <QAbstractListModel>
#include <QList>

#include "core/models/attendance.h"

// The records in reply order, for the history list.
class AttendanceHistoryModel final : public QAbstractListModel {
    Q_OBJECT
public:
    // The first row of the list is the heading.
    static constexpr int kHeadingRow = 0;

    using QAbstractListModel::QAbstractListModel;

    void setRecords(const QList<History>& records);
    const QList<History>& records() const { return m_records; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<History> m_records;
};
