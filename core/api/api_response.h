#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>

#include "core/api/api_failure_kind.h"

// What a request asked for, kept with its answer.
struct ApiRequestOptions {
    QByteArray method; // "GET" or "POST"
    QString path; // as the caller gave it, below the base address
};

// The answer of a request. A transport failure gives a record without status code and body whose
// status message is the failure's user text, and which names the kind of the failure.
struct ApiResponse {
    std::optional<int> statusCode;
    // The decoded JSON value when the server declared a JSON reply, else the text as a string
    // value; undefined when there is no body.
    QJsonValue body = QJsonValue(QJsonValue::Undefined);
    QString statusMessage; // null when none
    // Set only on a transport failure's record: a caller may tell an answer with an error status
    // (BadResponse) from no answer at all.
    std::optional<ApiFailureKind> failureKind;
    ApiRequestOptions requestOptions;
    qsizetype size = 0; // bytes of the body as it came
    // The app's own popup tells the student of this failure (an expired session, a lost
    // connection), so the caller need not say it again.
    bool shownToUser = false;

    bool hasBody() const { return !body.isUndefined(); }
};
