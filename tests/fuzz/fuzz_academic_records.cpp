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

template <FallibleJsonRecord T> std::optional<T> read(const QJsonObject& json)
{
    QString error;
    std::optional<T> record = T::fromJson(json, &error);
    if (!record) {
        fuzz::checkFailureNamesAField(json, error);
        return std::nullopt;
    }
    const std::optional<T> again = T::fromJson(record->toJson());
    FUZZ_CHECK(again && *again == *record, u"a record that does not read back: "_s + fuzz::compact(json));
    return record;
}

template <FallibleJsonRecord T> void readList(const QJsonObject& json, const QString& key)
{
    const QJsonValue value = json.value(key);
    if (!value.isArray())
        return;
    QStringList skipped;
    const QList<T> kept = readableRecords<T>(key, value.toArray(), &skipped);
    FUZZ_CHECK(
        kept.size() + skipped.size() == value.toArray().size(), u"elements lost or made up: "_s + fuzz::compact(json));
}

void setUp() { }

void run(const QByteArray& input)
{
    const std::optional<QJsonValue> root = fuzz::parseRoot(input);
    if (!root)
        return;
    fuzz::forEachObject(*root, [](const QJsonObject& json) {
        read<TimetableResult>(json);
        read<Subjects>(json);
        read<History>(json);
        if (const std::optional<Attendance> summary = read<Attendance>(json)) {
            // The chart's figures are finite whatever the percentages say.
            for (const std::optional<QString>& subject : { std::optional<QString>(), std::optional<QString>(u"x"_s) }) {
                const QList<ChartData> slices = ChartData::of(summary, subject);
                for (const ChartData& slice : slices)
                    FUZZ_CHECK(std::isfinite(slice.value), u"a slice that is not a number: "_s + fuzz::compact(json));
                ChartData::attendedPercent(slices);
            }
        }
        readList<TimetableResult>(json, u"timetable_result"_s);
        readList<Subjects>(json, u"subjects"_s);
    });
}

}

VELMORA_FUZZ_TARGET(academic_records, setUp, run)
