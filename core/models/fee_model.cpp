/*
 * Reads the answer of the fees script, where a bad voucher costs only itself but a bad `status`,
 * `message` or `fees` costs the answer.
 */
#include "core/models/fee_model.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

std::optional<FeeModel> FeeModel::fromJson(const QJsonObject& json, QString* error, QStringList* skipped)
{
    JsonReader r(json);
    FeeModel m;
    m.m_status = r.integer(u"status"_s);
    m.m_message = r.string(u"message"_s);
    // Null and a missing key both leave the list none; {} or "" fails.
    const QJsonValue fees = r.value(u"fees"_s);
    if (fees.isArray())
        m.m_fees = readableRecords<Fee>(u"fees"_s, fees.toArray(), skipped);
    else if (!fees.isNull() && !fees.isUndefined())
        r.fail(u"fees"_s, u"expected a list, found "_s + jsonKindName(fees));
    return r.result(std::move(m), error);
}
