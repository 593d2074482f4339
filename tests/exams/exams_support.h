/*
 * Builds the JSON records and stub replies that the exam, evaluation and fee tests script as
 * backend answers. Names, amounts and the status are QJsonValue so that a test can send the wrong
 * type, such as 7 for a name or the text "200" for the status.
 */
#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include "../notices/notices_support.h"

namespace exams {

using namespace Qt::StringLiterals;

inline QJsonObject exam(const QJsonValue& name, const QString& year = u"2025"_s, const QString& url = QString())
{
    QJsonObject e { { u"exam_name"_s, name }, { u"exam_number"_s, u"1"_s }, { u"termm"_s, u"Fall"_s },
        { u"yearr"_s, year }, { u"release_date"_s, u"2025-12-01"_s } };
    /* An empty url leaves the key out, while voucher() sends its key with null. */
    if (!url.isEmpty())
        e.insert(u"url_to_view_report"_s, url);
    return e;
}

inline QJsonObject form(const QJsonValue& name, const QString& url = QString())
{
    QJsonObject f { { u"form_name"_s, name } };
    if (!url.isEmpty())
        f.insert(u"url_to_view_report"_s, url);
    return f;
}

inline QJsonObject voucher(const QString& challan, const QJsonValue& amount, const QString& year = u"2025-2026"_s,
    const QString& url = QString())
{
    return { { u"challan_no"_s, challan }, { u"voucher_year"_s, year }, { u"installent"_s, u"1st"_s },
        { u"amount"_s, amount }, { u"issue_date"_s, u"2025-09-01"_s }, { u"due_date"_s, u"2025-09-15"_s },
        { u"voucher_url"_s, url.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(url) } };
}

/* The key names the list that stands beside the status. */
inline StubAnswer reply(const QString& key, const QJsonArray& items, const QJsonValue& status = 200)
{
    return StubAnswer::json(QJsonObject { { u"status"_s, status }, { key, items } });
}

}
