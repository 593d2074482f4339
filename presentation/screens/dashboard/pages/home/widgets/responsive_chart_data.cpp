/*
 * Turns a dashboard record's percentage texts into numbers for the attendance chart and its
 * legend. A missing value at any step falls through as an empty optional and ends as 0, so callers
 * get the same four entries in the same order. The legend is derived from the chart's slices,
 * which keeps labels and colours alike.
 */
#include "presentation/screens/dashboard/pages/home/widgets/responsive_chart_data.h"

#include <QLocale>

#include <cmath>
#include <functional>

#include "core/models/dashboard_model.h"

using namespace Qt::StringLiterals;

namespace {
const QColor kPresent = QColor::fromRgba(0xFF43A047);
const QColor kAbsent = QColor::fromRgba(0xFFE53935);
const QColor kExcused = QColor::fromRgba(0xFFFB8C00);
const QColor kBunk = QColor::fromRgba(0xFF1E88E5);

template <class Total> std::optional<QString> percentageOf(const std::optional<Total>& total)
{
    return total ? total->percentage() : std::nullopt;
}
}

double ResponsiveChartData::percentage(const std::optional<QString>& text)
{
    if (!text)
        return 0;
    QString digits = *text;
    digits.remove(u'%');
    bool ok = false;
    // The C locale reads "84.7" with a dot whatever the user's settings. The finiteness check
    // below also turns "inf" and "nan" into 0.
    const double value = QLocale::c().toDouble(digits.trimmed(), &ok);
    return ok && std::isfinite(value) ? value : 0;
}

QList<ResponsiveChartData> ResponsiveChartData::fromRecord(const std::optional<DashboardModel>& record)
{
    const std::optional<DashboardAttendance> summary = record ? record->attendance() : std::nullopt;
    // Takes a pointer to a member of the summary, so each slice differs only in the total it
    // names.
    auto value
        = [&summary](auto total) { return summary ? percentage(percentageOf(std::invoke(total, *summary))) : 0.0; };
    return {
        { u"Present"_s, value(&DashboardAttendance::totalOverallPresent), kPresent },
        { u"Absent"_s, value(&DashboardAttendance::totalOverallAbsent), kAbsent },
        { u"Excused"_s, value(&DashboardAttendance::totalOverallExcused), kExcused },
        { u"Bunk"_s, value(&DashboardAttendance::totalOverallBunk), kBunk },
    };
}

QList<LegendData> LegendData::fromRecord(const std::optional<DashboardModel>& record)
{
    QList<LegendData> entries;
    // Each value is cut separately: 84.7 and 5.6 become 84 and 5, though the chart's centre shows
    // 90 for their sum.
    for (const ResponsiveChartData& slice : ResponsiveChartData::fromRecord(record))
        entries.append({ slice.color, slice.label, int(std::trunc(qBound(-1e9, slice.value, 1e9))) });
    return entries;
}
