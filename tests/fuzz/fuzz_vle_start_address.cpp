// The learning environment's start address: any "getvle" answer, and the round trip of an
// address the backend enciphers with any key size and IV.
#include "app/providers/vle/start_address.h"
#include "core/utils/encryption_utils.h"
#include "fuzz_json.h"
#include "platform/crypto/crypto.h"

using namespace Qt::StringLiterals;

namespace {

QString base64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

void checkAnswer(const QJsonObject& answer)
{
    const std::optional<QString> address = decipherStartAddress(answer);
    if (!address)
        return;
    // Deciphered only from the three texts in their places.
    const QJsonArray data = answer.value(u"data"_s).toArray();
    FUZZ_CHECK(data.size() >= 3 && data.at(0).isString() && data.at(1).isString() && data.at(2).isString(),
        u"an address from an answer without its three texts: "_s + fuzz::compact(answer));
    const auto iv = EncryptionUtils::fromBase64(data.at(0).toString());
    const auto key = EncryptionUtils::fromBase64(data.at(2).toString());
    FUZZ_CHECK(iv && key && EncryptionUtils::decryptText(data.at(1).toString(), *key, *iv) == address,
        u"an address that is not the deciphered text"_s);
}

// The input's first byte picks the key size and its next bytes the key and IV; the rest, as text,
// is the address.
void checkRoundTrip(const QByteArray& input)
{
    if (input.isEmpty())
        return;
    static const int kKeySizes[] = { 16, 24, 32 };
    const int keySize = kKeySizes[quint8(input.at(0)) % 3];
    const QByteArray material = platform::crypto::sha256(input.left(1)) + platform::crypto::sha256(input.left(2));
    const QByteArray key = material.left(keySize);
    const QByteArray iv = material.right(platform::crypto::aesBlockSize);
    const QString address = QString::fromUtf8(input.mid(1));
    const std::optional<QByteArray> cipher = platform::crypto::aesCbcEncrypt(key, iv, address.toUtf8());
    FUZZ_CHECK(cipher, u"an address that does not encipher"_s);
    const QJsonObject answer { { u"status"_s, 200 },
        { u"data"_s, QJsonArray { base64(iv), base64(*cipher), base64(key) } } };
    FUZZ_CHECK(decipherStartAddress(answer) == address, u"an address that does not decipher as it was"_s);
}

void run(const QByteArray& input)
{
    checkRoundTrip(input);
    fuzz::forEachObjectIn(input, checkAnswer);
}

}

VELMORA_FUZZ_TARGET(vle_start_address, nullptr, run)
