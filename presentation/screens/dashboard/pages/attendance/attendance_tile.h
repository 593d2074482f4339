#pragma once

#include <QColor>
#include <QString>

#include "core/models/attendance.h"
#include "platform/ui/material_colors.h"

class QPainter;

// One attendance record in a white rounded panel: the subject, under it the date, and the status
// at the end, date and status in the status's colour. Painted rather than built of widgets, so a
// long history costs only the rows on screen.
class AttendanceTile {
public:
    static inline constexpr QColor otherColor = platform::rgbaColor(0xFF9E9E9E);
    // The space under each row of the history list.
    static constexpr int kGap = 8;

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
