/*
 * Builds the four slices of the attendance chart and reduces their values to whole percentages.
 * The order of the slices is fixed, and attendedPercent() relies on it when it adds positions 0
 * and 2.
 */
#include "presentation/screens/dashboard/pages/attendance/chart_data.h"

#include <cmath>

#include "core/models/attendance.h"
#include "presentation/screens/dashboard/pages/home/widgets/responsive_chart_data.h"

using namespace Qt::StringLiterals;

namespace {

template <class Total> double percentOf(const std::optional<Total>& total)
{
    return total ? ResponsiveChartData::percentage(total->percentage()) : 0.0;
}

}

QList<ChartData> ChartData::of(const std::optional<Attendance>& attendance, const std::optional<QString>& subject)
{
    double present = 0, absent = 0, excused = 0, bunk = 0;
    if (attendance) {
        const bool chosen = subject && !subject->isEmpty();
        present = chosen ? percentOf(attendance->totalPresent()) : percentOf(attendance->totalOverallPresent());
        absent = chosen ? percentOf(attendance->totalAbsent()) : percentOf(attendance->totalOverallAbsent());
        excused = chosen ? percentOf(attendance->totalExcused()) : percentOf(attendance->totalOverallExcused());
        bunk = chosen ? percentOf(attendance->totalBunk()) : percentOf(attendance->totalOverallBunk());
    }
    return {
        { u"Present"_s, present, presentColor },
        { u"Absent"_s, absent, absentColor },
        { u"Excused"_s, excused, excusedColor },
        { u"Bunk"_s, bunk, bunkColor },
    };
}

int ChartData::wholePart(double value)
{
    // Clamped first, because converting a double outside the range of int is undefined. 87.9 gives
    // 87 and -0.5 gives 0.
    return int(std::trunc(qBound(-1e9, value, 1e9)));
}

int ChartData::attendedPercent(const QList<ChartData>& slices)
{
    // The sum is cut, not its parts: 70.6 present and 10.6 excused give 81, where cutting each
    // first would give 80.
    return slices.size() < 3 ? 0 : wholePart(slices.at(0).value + slices.at(2).value);
}
