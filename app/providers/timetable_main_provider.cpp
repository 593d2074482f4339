#include "app/providers/timetable_main_provider.h"

#include <QDate>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QTimer>

#include "app/providers/session_request.h"
#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcTimetable, "velmora.timetable")

TimetableMainProvider::TimetableMainProvider()
{
    QTimer::singleShot(0, this, [this] { updateDate(englishDayName(QDate::currentDate())); });
}

QCoro::Task<> TimetableMainProvider::updateDate(QString day)
{
    // An answer for an earlier day must not land under the chip chosen now.
    if (m_load.isRunning() && day != m_chosenDay)
        m_load.forget();
    m_chosenDay = day;
    return m_load.run(this, &TimetableMainProvider::load, std::move(day));
}

QCoro::Task<> TimetableMainProvider::getTimeTableData()
{
    return m_load.run(this, &TimetableMainProvider::load, m_chosenDay);
}

// Runs as the flight's load: its end (whatever the path) notifies once, with isLoading() false.
QCoro::Task<> TimetableMainProvider::load(QString day)
{
    const auto request = SessionRequest::begin(m_load);
    if (!request) { // signed out: nothing to ask for
        m_filteredTimetable = filterTimetableByDay(day);
        co_return;
    }
    notifyListeners(); // loading
    ApiQuery query { { u"what_data"_s, u"std_timetable_api"_s }, { u"student_id"_s, {} }, { u"auth_token"_s, {} } };
    const SessionReply reply = co_await request->get(m_api, u"vle_apis.php"_s, std::move(query));
    if (reply.stale) // an earlier day's answer, the previous student's, or nobody's
        co_return;
    if (!reply.body) {
        qCDebug(lcTimetable).noquote() << u"timetable not refreshed: "_s + reply.failure;
        countFailedLoad();
    } else if (const QJsonValue week = reply.body->value(u"timetable_result"_s); week.isArray()) {
        QStringList skipped;
        m_timetableList = readableRecords<TimetableResult>(u"timetable_result"_s, week.toArray(), &skipped);
        for (const QString& problem : std::as_const(skipped))
            qCDebug(lcTimetable).noquote() << u"class skipped: "_s + problem;
    } else if (!reply.body->isEmpty()) {
        qCDebug(lcTimetable) << "timetable_result is not a list";
        countFailedLoad();
    }
    // A failed fetch still shows the chosen day of the week held.
    m_filteredTimetable = filterTimetableByDay(day);
}

QList<TimetableResult> TimetableMainProvider::filterTimetableByDay(const QString& day) const
{
    QList<TimetableResult> classes;
    for (const TimetableResult& entry : m_timetableList)
        if (entry.day() == day)
            classes.append(entry);
    return classes;
}

void TimetableMainProvider::clearData()
{
    m_timetableList.clear();
    notifyListeners();
}

void TimetableMainProvider::reset()
{
    m_timetableList.clear();
    m_filteredTimetable.clear();
    m_chosenDay.clear();
    m_load.forget();
}
