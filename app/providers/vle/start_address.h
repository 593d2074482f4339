#pragma once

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

// Asks the backend for the signed-in student's start address ("getvle", with a client of its own
// each time) and deciphers it. Never throws. The address may carry the student's sign-in: it is
// never written to the log.
QCoro::Task<StartAddressReply> fetchStartAddress();
