/*
 * Maps a fee voucher to and from JSON, each field kept as the text that came. Amount and dates are
 * neither parsed nor checked, so an amount of "12,500" comes back out exactly so. One field of the
 * wrong kind costs this voucher, which FeeModel then leaves out of its list.
 */
#include "core/models/fee.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

std::optional<Fee> Fee::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    Fee f;
    f.m_challanNo = r.string(u"challan_no"_s);
    f.m_voucherYear = r.string(u"voucher_year"_s);
    f.m_installent = r.string(u"installent"_s);
    f.m_amount = r.string(u"amount"_s);
    f.m_issueDate = r.string(u"issue_date"_s);
    f.m_dueDate = r.string(u"due_date"_s);
    f.m_voucherUrl = r.string(u"voucher_url"_s);
    return r.result(std::move(f), error);
}

QJsonObject Fee::toJson() const
{
    return {
        { u"challan_no"_s, toJsonValue(m_challanNo) },
        { u"voucher_year"_s, toJsonValue(m_voucherYear) },
        { u"installent"_s, toJsonValue(m_installent) },
        { u"amount"_s, toJsonValue(m_amount) },
        { u"issue_date"_s, toJsonValue(m_issueDate) },
        { u"due_date"_s, toJsonValue(m_dueDate) },
        { u"voucher_url"_s, toJsonValue(m_voucherUrl) },
    };
}
