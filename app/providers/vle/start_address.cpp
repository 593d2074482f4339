/*
 * Asks the backend for a start address and turns the enciphered answer into text.
 * fetchStartAddress begins a session request, sends one query and passes a non-empty body to
 * decipherStartAddress, which decrypts the middle one of three texts. A failure on the way ends as
 * a reply without an address; only a session that could not begin is marked apart.
 */
#include "app/providers/vle/start_address.h"

#include <QLoggingCategory>

#include "app/providers/session_request.h"
#include "core/api/api_service.h"
#include "core/models/json_reader.h"
#include "core/utils/encryption_utils.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcStartAddress, "velmora.vle")

std::optional<QString> decipherStartAddress(const QJsonObject& body)
{
    JsonReader reader(body);
    const QStringList items = reader.required(u"data"_s, &JsonReader::textList).value_or(QStringList());
    if (reader.failed() || items.size() < 3) {
        qCDebug(lcStartAddress).noquote() << u"[WebView] start address: the answer has no 3 texts in \"data\""_s;
        return std::nullopt;
    }
    const auto iv = EncryptionUtils::fromBase64(items.at(0));
    const auto key = EncryptionUtils::fromBase64(items.at(2));
    std::optional<QString> address;
    // A key or IV that is not valid base64 leaves `address` empty, and decryption is not tried.
    if (iv && key)
        address = EncryptionUtils::decryptText(items.at(1), *key, *iv);
    if (!address)
        qCDebug(lcStartAddress) << "[WebView] start address did not decipher";
    return address;
}

QCoro::Task<StartAddressReply> fetchStartAddress()
{
    StartAddressReply result;
    // Each call asks on its own: two that overlap each set the address when their answer comes.
    const auto request = SessionRequest::begin();
    if (!request) {
        result.signedOut = true;
        co_return result;
    }
    ApiQuery query {
        { u"what_data"_s, u"getvle"_s },
        { u"student_id"_s, {} },
        { u"auth_token"_s, {} },
    };
    ApiService api;
    const SessionReply reply = co_await request->get(api, u"vle_apis.php"_s, std::move(query));
    // Tested before the body is looked at, so an answer that outlived its session is never
    // deciphered.
    if (reply.stale)
        co_return result;
    if (!reply.body)
        qCDebug(lcStartAddress).noquote() << u"[WebView] start address not fetched: "_s + reply.failure;
    else if (!reply.body->isEmpty())
        result.address = decipherStartAddress(*reply.body);
    co_return result;
}
