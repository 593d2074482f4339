#include "app/providers/attendance_provider.h"

#include <QLoggingCategory>

#include "app/providers/session_request.h"
#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcAttendance, "velmora.attendance")

AttendanceProvider::AttendanceProvider(std::optional<QString> subject)
    : m_subjectName(std::move(subject))
{ }

QCoro::Task<> AttendanceProvider::getAttendanceData()
{
    return m_load.run(this, &AttendanceProvider::fetch);
}

// Runs as the flight's load: its end (whatever the path) notifies once, with isLoading() false.
QCoro::Task<> AttendanceProvider::fetch()
{
    const auto request = SessionRequest::begin(m_load);
    if (!request) // signed out: nothing to ask for
        co_return;
    notifyListeners(); // loading
    ApiQuery query { { u"what_data"_s, u"std_subject_attendance_api"_s } };
    if (m_subjectName)
        query.append({ u"subjectt"_s, *m_subjectName });
    query.append({ u"student_id"_s, {} });
    query.append({ u"auth_token"_s, {} });
    const SessionReply reply = co_await request->get(m_api, u"vle_apis.php"_s, std::move(query));
    if (reply.stale) // the previous student's summary, or nobody's
        co_return;
    if (!reply.body) {
        qCDebug(lcAttendance).noquote() << u"attendance not refreshed: "_s + reply.failure;
        countFailedLoad();
        co_return;
    }
    const QJsonValue summary = reply.body->value(u"attendance"_s);
    if (summary.isNull() || summary.isUndefined()) {
        // No records (the client's answer to a 404 too): the list says so, while the chart keeps the
        // totals it has.
        m_historyList.clear();
        co_return;
    }
    QString problem;
    std::optional<Attendance> attendance
        = summary.isObject() ? Attendance::fromJson(summary.toObject(), &problem) : std::nullopt;
    if (!attendance) {
        if (problem.isEmpty())
            problem = u"attendance: expected an object, found "_s + jsonKindName(summary);
        qCDebug(lcAttendance).noquote() << u"attendance not read: "_s + problem;
        countFailedLoad();
        co_return;
    }
    m_historyList = attendance->history().value_or(QList<History>());
    m_attendance = std::move(attendance);
}

void AttendanceProvider::setSubjectName(const QString& subject)
{
    m_subjectName = subject;
    notifyListeners();
}

void AttendanceProvider::clearSubjectName()
{
    m_subjectName.reset();
    notifyListeners();
}

void AttendanceProvider::reset()
{
    m_attendance.reset();
    m_historyList.clear();
    m_subjectName.reset();
    m_load.forget();
}
