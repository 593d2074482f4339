#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

#include "core/notifiers/session_data_holder.h"
#include "platform/ui/change_notifier.h"
#include "core/api/api_service.h"

// The registry's shared poster: sends a body to an endpoint through its own client and keeps a user
// message about the result. Logout does not reset it.
class ApiProvider final : public platform::ChangeNotifier, public SessionDataHolder {
    Q_OBJECT
public:
    ApiProvider() = default;

    const QString& message() const { return m_message; }

    // The answer's record, also for a transport failure; none when the POST itself failed (a file
    // that cannot be read, say).
    QCoro::Task<std::optional<ApiResponse>> sendData(QString endpoint, ApiFields body);

    // Logout: the message may name the previous student's last post.
    void clearSessionData() override { m_message.clear(); }

private:
    ApiService m_apiService;
    QString m_message;
};
