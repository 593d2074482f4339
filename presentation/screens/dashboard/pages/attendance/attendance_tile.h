#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QListView>
#include <QString>
#include <QStyledItemDelegate>

#include "core/models/attendance.h"
#include "platform/ui/material_colors.h"

class QPainter;

// One attendance record in a white rounded panel: the subject, under it the date, and the status
// at the end, date and status in the status's colour. Painted rather than built of widgets, so a
// long history costs only the rows on screen.
class AttendanceTile {
public:
    static inline constexpr QColor otherColor = platform::rgbaColor(0xFF9E9E9E);

    explicit AttendanceTile(const History& record);

    QString title() const;
    // "5 Mar, 2026"; today's date when `date_added` is missing or does not read as a date.
    QString subtitle() const;
    QString statusText() const;
    // Green for "Present", red for "Absent", blue for "Bunk", orange for "Excused" (exactly so
    // written), grey for anything else.
    QColor statusColor() const;

    // The height of one row, its gap below included.
    static int rowHeight();
    void paint(QPainter& painter, const QRectF& rect) const;

private:
    History m_record;
};

// The records in reply order, for the history list.
class AttendanceHistoryModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setRecords(const QList<History>& records);
    const QList<History>& records() const { return m_records; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<History> m_records;
};

class AttendanceTileDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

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
