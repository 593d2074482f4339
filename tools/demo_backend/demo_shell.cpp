#include "demo_backend.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

// What the dashboard loads when it opens besides its record and the user information: the
// notifications, notices, the attendance summary and the subjects, for the signed-in demo student only;
// and the notifications' read marks, kept for the rest of the run.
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
        QJsonArray notifications = data(u"shell"_s).value(u"notifications"_s).toArray();
        for (auto it = notifications.begin(); it != notifications.end(); ++it) {
            QJsonObject notification = it->toObject();
            if (m_readNotifications.contains(notification.value(u"auto_id"_s).toString())) {
                notification.insert(u"isRead"_s, true);
                *it = notification;
            }
        }
        return QJsonObject { { u"notifications"_s, notifications } };
    });
    // A read mark answers with its HTTP status only; the next list shows the notification read.
    m_stub.setHandler(u"set_notification"_s, QString(), [this](const RecordedRequest& r) {
        if (!isSignedIn(r))
            return StubAnswer::json(QJsonObject { { u"status"_s, 401 } }, 401);
        m_readNotifications.insert(r.value(u"auto_id"_s));
        return StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"message"_s, u"Marked as read"_s } });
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
