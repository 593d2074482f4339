// The week's classes, the attendance summary with its records and the subjects, on any object of
// the input: a class or a subject that does not read costs only itself; a summary reads whole or
// names the field that stopped it, and what reads writes itself back as read.
#include "core/models/attendance.h"
#include "core/models/subjects.h"
#include "core/models/timetable_result.h"
#include "fuzz_json.h"
#include "presentation/screens/dashboard/pages/attendance/chart_data.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

void run(const QByteArray& input)
{
    fuzz::forEachObjectIn(input, [](const QJsonObject& json) {
        fuzz::checkReadsBack<TimetableResult>(json);
        fuzz::checkReadsBack<Subjects>(json);
        fuzz::checkReadsBack<History>(json);
        if (const std::optional<Attendance> summary = fuzz::checkReadsBack<Attendance>(json)) {
            // The chart's figures are finite whatever the percentages say.
            for (const std::optional<QString>& subject : { std::optional<QString>(), std::optional<QString>(u"x"_s) }) {
                const QList<ChartData> slices = ChartData::of(summary, subject);
                for (const ChartData& slice : slices)
                    FUZZ_CHECK(std::isfinite(slice.value), u"a slice that is not a number: "_s + fuzz::compact(json));
                ChartData::attendedPercent(slices);
            }
        }
        fuzz::checkList<TimetableResult>(json, u"timetable_result"_s);
        fuzz::checkList<Subjects>(json, u"subjects"_s);
    });
}

}

VELMORA_FUZZ_TARGET(academic_records, nullptr, run)
