#pragma once

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <optional>

// Preference values kept encrypted: AES-256 in counter mode over the PKCS #7-padded UTF-8 text,
// under a random key kept in the operating system's protected storage.
//
// Stored form: "v2:" + base64(IV || cipher bytes), with a fresh random IV for every value, so that
// equal texts never give equal stored texts and a known text reveals nothing about another.
// Values of the older form (plain base64 of the cipher bytes, all under the one IV kept in the
// protected storage) still decrypt.
class SecureStorageHelper {
public:
    // False when the value could not be encrypted or stored.
    static QCoro::Task<bool> saveEncryptedString(QString key, QString value);
    // None when the key holds no text; the empty text when it does not decrypt.
    static QCoro::Task<std::optional<QString>> getEncryptedString(QString key);
    static QCoro::Task<bool> removeEncryptedData(QString key);

private:
    static QCoro::Task<std::optional<QString>> encryptData(QString text);
    static QCoro::Task<QString> decryptData(QString text);
    // The key, created on first use; lookups that overlap share one.
    static QCoro::Task<std::optional<QByteArray>> getEncryptionKey();
    static QCoro::Task<std::optional<QByteArray>> lookUpEncryptionKey();
    static QCoro::Task<std::optional<QByteArray>> getEncryptionIV();
};
