#include "app/providers/notification_provider.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <QPointer>
#include <QWidget>

#include "app/providers/app_provider.h"
#include "app/providers/session_request.h"
#include "app/routes/app_routes.h"
#include "core/api/api_provider.h"
#include "core/models/json_reader.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"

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
    if (answer.body && !answer.body->isEmpty()) {
        const QJsonValue list = answer.body->value(u"notifications"_s);
        if (!list.isArray()) {
            failure = u"notifications is not a list"_s;
        } else {
            QStringList skipped;
            QList<Notifications> unread;
            QList<Notifications> read;
            for (Notifications& notification :
                readableRecords<Notifications>(u"notifications"_s, list.toArray(), &skipped)) {
                if (!notification.isRead())
                    skipped << u"a notification without its read flag"_s;
                else
                    (*notification.isRead() ? read : unread).append(std::move(notification));
            }
            for (const QString& problem : std::as_const(skipped))
                qCDebug(lcNotifications).noquote() << u"notification skipped: "_s + problem;
            m_unreadCount = int(unread.size());
            m_notifications = unread + read;
        }
    }
    if (!failure.isEmpty()) {
        qCDebug(lcNotifications).noquote() << u"notification unread list is "_s + failure;
        countFailedLoad();
    }
}

QCoro::Task<> NotificationProvider::sendNotificationData(const QWidget* context, QString autoId)
{
    QPointer<const QWidget> page(context);
    // Taken from the load's flight: a logout, or the provider going, drops what the mark answers.
    const std::optional<SessionRequest> request = SessionRequest::begin(m_load);
    if (!request) {
        platform::Navigator* nav = page ? platform::Navigator::of(page) : nullptr;
        if (!nav)
            nav = platform::Navigator::root();
        if (nav)
            nav->pushNamed(AppRoutes::login);
        co_return;
    }
    ApiFields fields {
        { u"student_id"_s, request->studentId() },
        { u"auth_token"_s, request->token() },
        { u"auto_id"_s, autoId },
    };
    QCoro::Task<std::optional<ApiResponse>> sending
        = AppProvider::registry().of<ApiProvider>().sendData(u"/set_notification"_s, std::move(fields));
    const std::optional<ApiResponse> response = co_await std::move(sending);
    if (request->stale()) // marked for the previous student: nothing of it reaches the next one
        co_return;
    if (!response || response->statusCode != 200) {
        qCDebug(lcNotifications) << "notification not marked read";
        co_return;
    }
    // A load that went out before the backend took the mark would still count it unread: let it
    // end, then ask again.
    co_await m_load.join();
    co_await refreshNotifications();
    notifyListeners();
}

void NotificationProvider::reset()
{
    m_notifications.clear();
    m_unreadCount = 0;
    m_load.forget();
}
