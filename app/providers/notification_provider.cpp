#include "app/providers/notification_provider.h"

#include <QJsonArray>
#include <QLoggingCategory>

#include "app/providers/session_request.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcNotifications, "velmora.notifications")

QCoro::Task<> NotificationProvider::refreshNotifications()
{
    return m_load.run(this, &NotificationProvider::getNotificationData);
}

// Runs as the flight's load: its end (whatever the path) notifies once.
QCoro::Task<> NotificationProvider::getNotificationData()
{
    const auto request = SessionRequest::begin(m_load);
    if (!request) // signed out: nothing to ask for
        co_return;
    ApiQuery query { { u"what_data"_s, u"notification"_s }, { u"auth_token"_s, {} }, { u"student_id"_s, {} } };
    const SessionReply answer = co_await request->get(m_api, u"vle_apis.php"_s, std::move(query));
    if (answer.stale) // the previous student's notifications, or nobody's
        co_return;
    QString failure = answer.failure;
    if (answer.body) {
        const QJsonObject& reply = *answer.body;
        const QJsonValue list = reply.value(u"notifications"_s);
        if (reply.isEmpty()) {
            // nothing to show: the list stays
        } else if (!list.isArray()) {
            failure = u"notifications is not a list"_s;
        } else {
            // Read whole before anything changes: a reply that breaks off keeps the list shown.
            QList<QJsonObject> unread;
            QList<QJsonObject> read;
            for (const QJsonValue value : list.toArray()) {
                const QJsonValue isRead = value.toObject().value(u"isRead"_s);
                if (!value.isObject() || !isRead.isBool()) {
                    failure = u"a notification has no read flag"_s;
                    break;
                }
                (isRead.toBool() ? read : unread).append(value.toObject());
            }
            if (failure.isEmpty()) {
                m_notifications = unread + read;
                m_unreadCount = int(unread.size());
            }
        }
    }
    if (!failure.isEmpty()) {
        qCDebug(lcNotifications).noquote() << u"notification unread list is "_s + failure;
        countFailedLoad();
    }
}

void NotificationProvider::reset()
{
    m_notifications.clear();
    m_unreadCount = 0;
    m_load.forget();
}
