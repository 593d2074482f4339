/*
 * Builds the JSON a dashboard reply is made of and reads the home page back for the tests. The
 * builders nest: attendanceSummary fills a part of dashboardRecord, and classEntry makes the
 * elements of a time table passed in as an extra key.
 */
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QTime>

#include "../dashboard_shell/shell_support.h"
#include "app/providers/dashboard_provider.h"
#include "presentation/screens/dashboard/pages/home/home_page.h"
#include "presentation/screens/dashboard/pages/home/widgets/home_card.h"

namespace home {

using namespace Qt::StringLiterals;

// A class of today as the backend writes its times.
inline QJsonObject classEntry(const QString& subject, const QTime& start, const QTime& end, const QString& room)
{
    // The C locale keeps the AM and PM marks and the digits the same on any system: 14:05 becomes
    // "02:05 PM".
    const QLocale c = QLocale::c();
    return QJsonObject {
        { u"subject"_s, subject },
        { u"section"_s, u"BSCS-3A"_s },
        { u"start_time"_s, c.toString(start, u"hh:mm AP"_s) },
        { u"end_time"_s, c.toString(end, u"hh:mm AP"_s) },
        { u"room_number"_s, room },
        { u"teacher"_s, u"Dr. Mensah"_s },
    };
}

inline QJsonObject attendanceSummary(
    const QString& present, const QString& absent, const QString& excused, const QString& bunk)
{
    // Only the percentage differs between the four totals; each has 10 records.
    auto total = [](const QString& p) { return QJsonObject { { u"records"_s, u"10"_s }, { u"percentage"_s, p } }; };
    return QJsonObject {
        { u"total_overall_present"_s, total(present) },
        { u"total_overall_absent"_s, total(absent) },
        { u"total_overall_excused"_s, total(excused) },
        { u"total_overall_bunk"_s, total(bunk) },
        { u"history"_s, QJsonArray {} },
    };
}

// A dashboard record of the shell fixture's student, with the given keys on top.
inline QJsonObject dashboardRecord(const QJsonObject& extra = {})
{
    QJsonObject record {
        { u"status"_s, 200 },
        { u"message"_s, u"ok"_s },
        { u"student_id"_s, u"10452"_s },
        { u"popups"_s, QJsonArray {} },
        { u"attendance"_s, attendanceSummary(u"80%"_s, u"5%"_s, u"10%"_s, u"5%"_s) },
    };
    // Inserting replaces a key already there, so an extra "attendance" takes the place of the
    // default one whole, not merged with it.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        record.insert(it.key(), it.value());
    return record;
}

// The titles of the page's cards, in order.
inline QStringList cardTitles(const HomePage* page)
{
    QStringList titles;
    for (const HomeCard* card : page->cards())
        titles << card->title();
    return titles;
}

// Null without a dashboard and also while its body is another tab's page, which lets a test see
// that Home has been left.
inline HomePage* homePageOf(const DashboardPage* dashboard)
{
    return dashboard ? qobject_cast<HomePage*>(dashboard->body()) : nullptr;
}

}
