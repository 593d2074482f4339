#pragma once

#include <QList>
#include <QListView>
#include <QString>

#include "core/models/attendance.h"

class AttendanceHistoryModel;
class AttendanceTile;

// The "Attendance History" list: the heading, then one row per record.
class AttendanceHistoryList final : public QListView {
    Q_OBJECT
public:
    static inline const QString headingText = QStringLiteral("Attendance History");

    explicit AttendanceHistoryList(QWidget* parent = nullptr);

    void setRecords(const QList<History>& records);
    AttendanceHistoryModel* historyModel() const { return m_model; }
    // The tiles of the records, in order.
    QList<AttendanceTile> tiles() const;

private:
    AttendanceHistoryModel* m_model = nullptr;
};
