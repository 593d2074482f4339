#include "app/providers/courses_model_provider.h"

#include <QJsonArray>
#include <QLoggingCategory>

#include "app/providers/session_request.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcCourses, "velmora.courses")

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
    const QJsonValue status = reply.body->value(u"status"_s);
    const QJsonArray subjects = reply.body->value(u"subjects"_s).toArray();
    if (status.isDouble() && status.toDouble() == 200 && !subjects.isEmpty()) {
        m_subjects.clear();
        for (const QJsonValue subject : subjects)
            m_subjects.append(subject.toObject());
    }
}

void CoursesModelProvider::reset()
{
    m_subjects.clear();
    m_load.forget();
}
