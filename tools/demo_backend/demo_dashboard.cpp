#include "demo_backend.h"

#include <QJsonArray>
#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int classMinutes = 60;
constexpr int breakMinutes = 15;
constexpr int lastMinuteOfDay = 23 * 60 + 59;

QString clockText(int minuteOfDay)
{
    return QLocale::c().toString(QTime(minuteOfDay / 60, minuteOfDay % 60), u"hh:mm AP"_s);
}

// Times today's classes so that the second one (or the only one) is under way at `now`: it began
// at the last half hour at least five minutes ago and the others keep the day's rhythm around it;
// a class that would leave the day is dropped. Class times have no seconds, so in the last minute
// of a day no class can still be running.
QJsonArray classesAround(const QJsonArray& today, const QTime& now)
{
    const int nowMinute = now.hour() * 60 + now.minute();
    const int runningStart = std::max(0, (nowMinute - 5) / 30 * 30);
    const qsizetype running = std::min<qsizetype>(1, today.size() - 1);
    QJsonArray classes;
    for (qsizetype i = 0; i < today.size(); ++i) {
        const int start = runningStart + static_cast<int>(i - running) * (classMinutes + breakMinutes);
        int end = start + classMinutes;
        if (i == running)
            end = std::min(end, lastMinuteOfDay);
        if (start < 0 || end > lastMinuteOfDay)
            continue;
        QJsonObject entry = today.at(i).toObject();
        entry.insert(u"start_time"_s, clockText(start));
        entry.insert(u"end_time"_s, clockText(end));
        entry.insert(u"time"_s, QString(clockText(start) + u" - "_s + clockText(end)));
        classes.append(entry);
    }
    return classes;
}

// Turns each entry's "days_ahead" into a date that many days from `today`, so that the events stay
// ahead of whoever runs the demo.
QJsonArray datedFrom(const QJsonArray& entries, const QDate& today)
{
    QJsonArray dated;
    for (const QJsonValue value : entries) {
        QJsonObject entry = value.toObject();
        if (entry.contains(u"days_ahead"_s)) {
            const QDate date = today.addDays(entry.take(u"days_ahead"_s).toInt());
            entry.insert(u"date"_s, QLocale::c().toString(date, u"dd MMM yyyy"_s));
        }
        dated.append(entry);
    }
    return dated;
}

}

QJsonObject DemoBackend::dashboardAt(const QDateTime& now) const
{
    QJsonObject reply = data(u"dashboard"_s);
    reply.insert(u"student_id"_s, studentId());

    const QString day = QLocale::c().dayName(now.date().dayOfWeek());
    QJsonArray today;
    for (const QJsonValue entry : data(u"timetable_week"_s).value(u"timetable_result"_s).toArray())
        if (entry.toObject().value(u"day"_s).toString() == day)
            today.append(entry);
    reply.insert(u"time_table"_s, classesAround(today, now.time()));

    for (const QString& key : { u"event"_s, u"notices"_s })
        reply.insert(key, datedFrom(reply.value(key).toArray(), now.date()));
    applyOrientation(reply);
    if (m_noPopups || !m_popupsListed)
        reply.insert(u"popups"_s, QJsonArray());
    if (!m_videoPopups) {
        QJsonArray popups;
        for (const QJsonValue popup : reply.value(u"popups"_s).toArray())
            if (popup.toObject().value(u"popup_type"_s).toString().trimmed().toLower() != u"video")
                popups.append(popup);
        reply.insert(u"popups"_s, popups);
    }
    return reply;
}

void DemoBackend::installDashboard()
{
    m_stub.setHandler(u"std_dashboard_api.php"_s, u"std_dash_board_api"_s, [this](const RecordedRequest& r) {
        if (!isSignedIn(r))
            return unauthorized();
        return StubAnswer::json(dashboardAt(QDateTime::currentDateTime()));
    });
}
