/*
 * Reads and writes the dashboard's attendance totals. Each total is an object of two texts handled
 * by `DashboardAttendanceTotalValues`, and `DashboardAttendance` gathers the totals by key beside
 * a history list that it carries unparsed. Totals that are none are left out on writing; the
 * history is written regardless.
 */
#include "core/models/dashboard_attendance.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

void DashboardAttendanceTotalValues::read(const QJsonObject& json)
{
    // No result is asked of this reader, so a total has no way to report an error from here. Both
    // values are taken in text form, so 85 and "85" are both accepted.
    const JsonReader r(json);
    m_records = r.textForm(u"records"_s);
    m_percentage = r.textForm(u"percentage"_s);
}

QJsonObject DashboardAttendanceTotalValues::toJson() const
{
    return { { u"records"_s, toJsonValue(m_records) }, { u"percentage"_s, toJsonValue(m_percentage) } };
}

std::optional<DashboardAttendance> DashboardAttendance::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    DashboardAttendance a;
    a.m_totalOverallPresent = r.recordUnlessNull<DashboardTotalOverallPresent>(u"total_overall_present"_s);
    a.m_totalOverallAbsent = r.recordUnlessNull<DashboardTotalOverallAbsent>(u"total_overall_absent"_s);
    // The types speak of leaves and online where the keys say excused and bunk. The pairing here
    // has to match the one in `toJson`, or the two totals would swap on a round trip.
    a.m_totalOverallExcused = r.recordUnlessNull<TotalOverallLeaves>(u"total_overall_excused"_s);
    a.m_totalOverallBunk = r.recordUnlessNull<TotalOverallOnline>(u"total_overall_bunk"_s);
    a.m_totalPresent = r.recordUnlessNull<DashboardTotalPresent>(u"total_present"_s);
    a.m_totalAbsent = r.recordUnlessNull<DashboardTotalAbsent>(u"total_absent"_s);
    a.m_totalExcused = r.recordUnlessNull<TotalLeaves>(u"total_excused"_s);
    a.m_totalBunk = r.recordUnlessNull<TotalOnline>(u"total_bunk"_s);
    // Only the list itself is checked, not its entries. Null and absent leave the member at its
    // default; another kind, such as a text, is recorded as a failure.
    const QJsonValue history = r.value(u"history"_s);
    if (history.isArray())
        a.m_history = history.toArray();
    else if (!history.isNull() && !history.isUndefined())
        r.fail(u"history"_s, u"expected a list, found "_s + jsonKindName(history));
    return r.result(std::move(a), error);
}

QJsonObject DashboardAttendance::toJson() const
{
    QJsonObject json;
    // The parameter is generic because the totals are of different types.
    const auto put = [&json](const QString& key, const auto& total) {
        if (total)
            json.insert(key, total->toJson());
    };
    put(u"total_overall_present"_s, m_totalOverallPresent);
    put(u"total_overall_absent"_s, m_totalOverallAbsent);
    put(u"total_overall_excused"_s, m_totalOverallExcused);
    put(u"total_overall_bunk"_s, m_totalOverallBunk);
    put(u"total_present"_s, m_totalPresent);
    put(u"total_absent"_s, m_totalAbsent);
    put(u"total_excused"_s, m_totalExcused);
    put(u"total_bunk"_s, m_totalBunk);
    json.insert(u"history"_s, m_history);
    return json;
}
