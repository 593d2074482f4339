/*
 * Turns base64 ciphertext into text by decoding, decrypting and reading the bytes as UTF-8; a
 * failure in either of the first two steps ends with none.
 */
#include "core/utils/encryption_utils.h"

#include "platform/crypto/crypto.h"

std::optional<QString> EncryptionUtils::decryptText(
    const QString& encryptedBase64, const QByteArray& key, const QByteArray& iv)
{
    const auto cipher = fromBase64(encryptedBase64);
    if (!cipher)
        return std::nullopt;
    const auto plain = platform::crypto::aesCbcDecrypt(key, iv, *cipher);
    if (!plain)
        return std::nullopt;
    return QString::fromUtf8(*plain);
}

std::optional<QByteArray> EncryptionUtils::fromBase64(const QString& text)
{
    // A text outside Latin-1 turns into '?' here, which the decoder then refuses.
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Empty text decodes to an empty array, not to none.
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}
