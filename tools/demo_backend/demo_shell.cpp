#include "demo_backend.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

// What the dashboard loads when it opens besides its record and the user information: the
// notifications, notices, the attendance summary and the subjects, for the signed-in demo student only.
void DemoBackend::installShell()
{
    const auto answer = [this](const QString& whatData, std::function<QJsonObject()> reply) {
        m_stub.setHandler(u"vle_apis.php"_s, whatData, [this, reply = std::move(reply)](const RecordedRequest& r) {
            if (!isSignedIn(r))
                return unauthorized();
            return StubAnswer::json(reply());
        });
    };
    answer(u"notification"_s, [this] {
        return QJsonObject { { u"notifications"_s, data(u"shell"_s).value(u"notifications"_s) } };
    });
    answer(u"noticeboards_career_get"_s, [this] {
        return QJsonObject { { u"noticeboard"_s, data(u"shell"_s).value(u"noticeboard"_s) } };
    });
    answer(u"std_subject_attendance_api"_s, [this] {
        return QJsonObject { { u"attendance"_s, data(u"shell"_s).value(u"attendance"_s) } };
    });
    answer(u"std_subjects_api"_s, [this] {
        return QJsonObject { { u"status"_s, 200 }, { u"message"_s, u"ok"_s },
            { u"subjects"_s, data(u"shell"_s).value(u"subjects"_s) } };
    });
}
