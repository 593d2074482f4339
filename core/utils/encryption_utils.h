#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Deciphering of the texts the backend hands out enciphered.
class EncryptionUtils {
public:
    EncryptionUtils() = delete;

    // The text enciphered with AES in CBC mode and PKCS #7 padding under `key` (16, 24 or 32 bytes:
    // AES-128, -192 or -256) and the 16-byte `iv`, given in base64. Bytes that are not UTF-8 become
    // U+FFFD. None when the base64, the key, the IV or the padding is wrong.
    static std::optional<QString> decryptText(
        const QString& encryptedBase64, const QByteArray& key, const QByteArray& iv);

    // Strict base64: none for any character outside the alphabet or a wrong length.
    static std::optional<QByteArray> fromBase64(const QString& text);
};
