#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class DashboardModel;

// One slice of the home attendance chart: its label, its percentage and its colour.
struct ResponsiveChartData {
    QString label;
    double value = 0;
    QColor color;

    // The four slices of `record`'s overall totals, in the order Present, Absent, Excused, Bunk;
    // each 0 where the record, its summary, the total or a readable percentage is missing.
    static QList<ResponsiveChartData> fromRecord(const std::optional<DashboardModel>& record);
    // A percentage as the backend writes it ("84.7%"): every "%" removed, the rest read as a
    // decimal number; 0 when that does not read.
    static double percentage(const std::optional<QString>& text);
};

// One entry of the home attendance legend: the percentage with its fraction cut off.
struct LegendData {
    QColor color;
    QString label;
    int value = 0;

    static QList<LegendData> fromRecord(const std::optional<DashboardModel>& record);
};
