#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>

// What a request asked for, kept with its answer.
struct ApiRequestOptions {
    QByteArray method; // "GET" or "POST"
    QString path; // as the caller gave it, below the base address
};

// The answer of a request. A transport failure gives a record without status code and body whose
// status message is the failure's user text.
struct ApiResponse {
    std::optional<int> statusCode;
    // The decoded JSON value when the server declared a JSON reply, else the text as a string
    // value; undefined when there is no body.
    QJsonValue body = QJsonValue(QJsonValue::Undefined);
    QString statusMessage; // null when none
    ApiRequestOptions requestOptions;
    qsizetype size = 0; // bytes of the body as it came

    bool hasBody() const { return !body.isUndefined(); }
};
