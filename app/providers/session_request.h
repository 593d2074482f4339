#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

#include <QCoroTask>

#include "core/api/api_service.h"

// What a provider's query for the signed-in student gave.
struct SessionReply {
    // A logout came while it ran: the reply is the previous student's and is dropped.
    bool stale = false;
    // The backend's object; none when the request failed.
    std::optional<QJsonObject> body;
    // The client's text of the failure.
    QString failure;
};

// Runs one query through `api` and tells whether its answer still belongs to the session that
// asked. Never throws.
QCoro::Task<SessionReply> fetchForSession(ApiService& api, QString path, ApiQuery query);
