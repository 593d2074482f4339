#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "core/api/api_response.h"

// Reading the answer of a form POST the way the resume's saves and uploads do.
namespace PostReply {

// The body in one line, for the debug log.
QString forLog(const QJsonValue& body);
// "Server error (<HTTP status>)." with "Unknown" where the answer has none.
QString serverError(const ApiResponse& response);
// Whether the HTTP status is 200 or 201, the two whose body is read.
bool isAnswered(const ApiResponse& response);

}
