#include "app/providers/courses_model_provider.h"

#include <QJsonArray>
#include <QLoggingCategory>

#include "app/providers/session_request.h"
#include "core/data/stored_credentials.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcCourses, "velmora.courses")

CoursesModelProvider::CoursesModelProvider()
{
    fetchCourses();
}

QCoro::Task<> CoursesModelProvider::fetchCourses()
{
    return m_load.run(this, &CoursesModelProvider::fetch);
}

QCoro::Task<> CoursesModelProvider::fetch()
{
    const auto credentials = StoredCredentials::read();
    if (credentials) {
        m_isLoading = true;
        notifyListeners();
        ApiQuery query {
            { u"what_data"_s, u"std_subjects_api"_s },
            { u"student_id"_s, credentials->studentId() },
            { u"auth_token"_s, credentials->token },
        };
        const SessionReply reply = co_await fetchForSession(m_api, u"vle_apis.php"_s, std::move(query));
        if (reply.stale) // the previous student's subjects
            co_return;
        if (reply.body) {
            const QJsonValue status = reply.body->value(u"status"_s);
            const QJsonArray subjects = reply.body->value(u"subjects"_s).toArray();
            if (status.isDouble() && status.toDouble() == 200 && !subjects.isEmpty()) {
                m_subjects.clear();
                for (const QJsonValue subject : subjects)
                    m_subjects.append(subject.toObject());
            }
        } else {
            qCDebug(lcCourses).noquote() << u"subjects not loaded: "_s + reply.failure;
            countFailedLoad();
        }
    }
    m_isLoading = false;
    notifyListeners();
}

void CoursesModelProvider::reset()
{
    m_subjects.clear();
    m_isLoading = false;
    m_load.detach();
}
