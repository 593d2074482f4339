#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

#include "platform/ui/material_colors.h"

class Attendance;

// One slice of the attendance chart: its label, its percentage and its colour.
struct ChartData {
    QString label;
    double value = 0;
    QColor color;

    static inline constexpr QColor presentColor = platform::rgbaColor(0xFF4CAF50);
    static inline constexpr QColor absentColor = platform::rgbaColor(0xFFF44336);
    static inline constexpr QColor excusedColor = platform::rgbaColor(0xFFFF9800);
    static inline constexpr QColor bunkColor = platform::rgbaColor(0xFF2196F3);

    // Present, Absent, Excused and Bunk: the subject's totals when a subject (not empty) is
    // chosen, the overall ones otherwise; 0 where a total or a readable percentage is missing.
    static QList<ChartData> of(const std::optional<Attendance>& attendance, const std::optional<QString>& subject);
    // The share of attended classes (present and excused), its fraction cut off.
    static int attendedPercent(const QList<ChartData>& slices);
    // A value with its fraction cut off, as the legend and the centre show it.
    static int wholePart(double value);
};
