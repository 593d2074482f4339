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
    // The overall totals with every record; for a subject its totals too, and its records only.
    m_stub.setHandler(u"vle_apis.php"_s, u"std_subject_attendance_api"_s, [this](const RecordedRequest& r) {
        if (!isSignedIn(r))
            return unauthorized();
        const QJsonObject book = data(u"attendance"_s);
        const QString subject = r.value(u"subjectt"_s);
        QJsonObject summary;
        const QJsonObject overall = book.value(u"overall"_s).toObject();
        for (auto it = overall.begin(); it != overall.end(); ++it)
            summary.insert(u"total_overall_"_s + it.key(), it.value());
        QJsonArray history;
        for (const QJsonValue record : book.value(u"history"_s).toArray()) {
            QJsonObject entry = record.toObject();
            if (!subject.isEmpty() && entry.value(u"subject_name"_s).toString() != subject)
                continue;
            entry.insert(u"student_id"_s, studentId());
            history.append(entry);
        }
        if (!subject.isEmpty()) {
            const QJsonObject own = book.value(u"subjects"_s).toObject().value(subject).toObject();
            for (auto it = own.begin(); it != own.end(); ++it)
                summary.insert(u"total_"_s + it.key(), it.value());
        }
        summary.insert(u"history"_s, history);
        return StubAnswer::json(QJsonObject { { u"attendance"_s, summary } });
    });
    answer(u"std_timetable_api"_s, [this] { return data(u"timetable_week"_s); });
    // The stand-in for the meeting service the online classes link to.
    m_stub.serveHtml(u"/meet/technical-writing"_s,
        u"<!doctype html><title>Technical Writing — online class</title><h1>Technical Writing</h1>"
        "<p>The online class of BSCS-3A. The meeting starts when the teacher joins.</p>"_s);
    answer(u"std_subjects_api"_s, [this] {
        return QJsonObject { { u"status"_s, 200 }, { u"message"_s, u"ok"_s },
            { u"subjects"_s, data(u"shell"_s).value(u"subjects"_s) } };
    });
}
