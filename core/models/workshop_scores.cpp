/*
 * Reads the workshop scores reply and reduces it to one progress fraction. Two local types mirror
 * wrapper objects of the reply and exist only during reading: their contents are copied into the
 * public classes. Each level reads with its own JsonReader and hands its outcome to the level
 * above. Some fields are read only to have their kinds checked.
 */
#include "core/models/workshop_scores.h"

#include <algorithm>

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

namespace {

// The reply's "data" object.
struct ScoresData {
    QList<Workshop> workshopScores;

    static std::optional<ScoresData> fromJson(const QJsonObject& json, QString* error)
    {
        JsonReader r(json);
        ScoresData data;
        data.workshopScores = r.recordListUnlessNull<Workshop>(u"workshop_scores"_s).value_or(QList<Workshop>());
        return r.result(std::move(data), error);
    }
};

// A workshop's "totals" object.
struct Totals {
    // Stays unset when there is no overall record; overallProgress then leaves the workshop out.
    std::optional<OverallTotal> overall;

    static std::optional<Totals> fromJson(const QJsonObject& json, QString* error)
    {
        JsonReader r(json);
        Totals totals;
        totals.overall = r.recordUnlessNull<OverallTotal>(u"overall"_s);
        return r.result(std::move(totals), error);
    }
};

}

std::optional<OverallTotal> OverallTotal::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    OverallTotal t;
    // A missing number counts as 0, so a record without a total adds nothing to the divisor.
    t.m_total = r.integer(u"total"_s).value_or(0);
    t.m_obtained = r.integer(u"obtained"_s).value_or(0);
    return r.result(std::move(t), error);
}

std::optional<TestType> TestType::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    // The values are dropped on purpose. The reads let a field of the wrong kind reach result and
    // refuse the record, so removing them would loosen the check.
    r.string(u"test_title"_s);
    r.integer(u"total"_s);
    r.integer(u"obtained"_s);
    return r.result(TestType(), error);
}

std::optional<Workshop> Workshop::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    Workshop w;
    w.m_title = r.string(u"workshop_title"_s).value_or(QString());
    // Totals of another kind than an object mean that the workshop has none.
    if (const std::optional<Totals> totals = r.recordIfObject<Totals>(u"totals"_s))
        w.m_overallTotal = totals->overall;
    w.m_testTypes = r.recordListUnlessNull<TestType>(u"test_types"_s).value_or(QList<TestType>());
    return r.result(std::move(w), error);
}

double Workshop::overallProgress(const QList<Workshop>& workshops)
{
    // Points are summed before dividing, so larger workshops weigh more: 5 of 10 and 30 of 30 give
    // 35 / 40 = 0.875, not the mean of 0.5 and 1.
    double obtained = 0;
    double total = 0;
    for (const Workshop& w : workshops) {
        if (!w.m_overallTotal)
            continue;
        obtained += static_cast<double>(w.m_overallTotal->obtained());
        total += static_cast<double>(w.m_overallTotal->total());
    }
    // Covers an empty list, workshops without totals and totals of 0, where the division would
    // have no usable result.
    if (total == 0)
        return 0;
    // Keeps the fraction within 0 to 1: 12 obtained of 10 gives 1, not 1.2.
    return std::clamp(obtained / total, 0.0, 1.0);
}

std::optional<WorkshopScoresResponse> WorkshopScoresResponse::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    // Read for their kinds only: the provider has already judged the status.
    r.integer(u"status"_s);
    r.string(u"message"_s);
    WorkshopScoresResponse response;
    // Without a data record the list stays empty; result then settles whether that is a success or
    // a failure.
    if (const std::optional<ScoresData> data = r.recordUnlessNull<ScoresData>(u"data"_s))
        response.m_workshopScores = data->workshopScores;
    return r.result(std::move(response), error);
}
