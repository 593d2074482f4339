#pragma once

// The kinds of transport failure, each with its user text.
enum class ApiFailureKind {
    ConnectionTimeout,
    SendTimeout,
    ReceiveTimeout,
    BadCertificate,
    BadResponse, // an answer with a status outside 200 to 299
    Cancelled,
    ConnectionError, // no network, host refused or unreachable
    Unknown,
};
