#pragma once

#include <QJsonObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// What one request for the learning environment's start address gave.
struct StartAddressReply {
    // No stored login or token: nothing was asked.
    bool signedOut = false;
    // The deciphered address; none when the request failed, its answer did not decipher, or a
    // logout came while it ran (the address was the previous student's).
    std::optional<QString> address;
};

// The address in a "getvle" answer's "data": the IV, the enciphered address and the key, all in
// base64 (more texts may follow). None when the answer has no three texts there or they do not
// decipher.
std::optional<QString> decipherStartAddress(const QJsonObject& body);

// Asks the backend for the signed-in student's start address ("getvle", with a client of its own
// each time) and deciphers it. Never throws. The address may carry the student's sign-in: it is
// never written to the log.
QCoro::Task<StartAddressReply> fetchStartAddress();
