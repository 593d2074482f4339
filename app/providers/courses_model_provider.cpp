#include "app/providers/courses_model_provider.h"

#include <QJsonArray>
#include <QLoggingCategory>

#include "app/providers/session_request.h"
#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcCourses, "velmora.courses")

CoursesModelProvider::CoursesModelProvider()
    // Shade 100 of orange, green, purple and blue.
    : m_courseColors { { QColor::fromRgba(0xFFFFE0B2) }, { QColor::fromRgba(0xFFC8E6C9) },
        { QColor::fromRgba(0xFFE1BEE7) }, { QColor::fromRgba(0xFFBBDEFB) } }
{ }

QCoro::Task<> CoursesModelProvider::fetchCourses()
{
    return m_load.run(this, &CoursesModelProvider::fetch);
}

// Runs as the flight's load: its end (whatever the path) notifies once, with isLoading() false.
QCoro::Task<> CoursesModelProvider::fetch()
{
    const auto request = SessionRequest::begin(m_load);
    if (!request) // signed out: nothing to ask for
        co_return;
    notifyListeners(); // loading
    ApiQuery query { { u"what_data"_s, u"std_subjects_api"_s }, { u"student_id"_s, {} }, { u"auth_token"_s, {} } };
    const SessionReply reply = co_await request->get(m_api, u"vle_apis.php"_s, std::move(query));
    if (reply.stale) // the previous student's subjects, or nobody's
        co_return;
    if (!reply.body) {
        qCDebug(lcCourses).noquote() << u"subjects not loaded: "_s + reply.failure;
        countFailedLoad();
        co_return;
    }
    // Only the number 200 means the list is the student's; any other status keeps what is shown.
    const QJsonValue status = reply.body->value(u"status"_s);
    if (!status.isDouble() || status.toDouble() != 200)
        co_return;
    const QJsonValue subjects = reply.body->value(u"subjects"_s);
    if (subjects.isNull() || subjects.isUndefined() || (subjects.isArray() && subjects.toArray().isEmpty()))
        co_return;
    if (!subjects.isArray()) {
        qCDebug(lcCourses) << "subjects is not a list";
        countFailedLoad();
        co_return;
    }
    QStringList skipped;
    m_subjects = readableRecords<Subjects>(u"subjects"_s, subjects.toArray(), &skipped);
    for (const QString& problem : std::as_const(skipped))
        qCDebug(lcCourses).noquote() << u"subject skipped: "_s + problem;
}

void CoursesModelProvider::reset()
{
    m_subjects.clear();
    m_load.forget();
}
