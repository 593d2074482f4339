/*
 * Encrypts preference values on their way into the preference store and decrypts them on their way
 * out. A save stores the text that encryptData returns; a read hands the stored text to
 * decryptData, which tells the two stored forms apart by their prefix. Both directions get the AES
 * key from getEncryptionKey, which sends overlapping callers through one shared flight to
 * lookUpEncryptionKey. The key and the older form's IV live in the protected store and the
 * encrypted texts in the preference store, so reading a value takes both.
 */
#include "core/data/secure_storage_helper.h"

#include <QLoggingCategory>

#include "core/data/preference_keys.h"
#include "platform/crypto/crypto.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/protected_store.h"
#include "platform/ui/single_flight.h"

Q_LOGGING_CATEGORY(lcSecureStorage, "velmora.securestorage")

namespace {
// In bytes, which is what selects AES-256; decodeKeyMaterial rejects a stored key of another
// length.
constexpr int keyLength = 32;
// The colon is outside the base64 alphabet, so a value of the older form can never begin with this
// prefix.
const QString currentFormPrefix = QStringLiteral("v2:");

// Key lookups that overlap share one: two operations starting together on a fresh installation
// must not each create a key, or the value encrypted under the key that lost would never decrypt
// again.
platform::SingleFlight& keyLookup()
{
    static platform::SingleFlight flight;
    return flight;
}

std::optional<QByteArray> decodeBase64(const QString& text)
{
    // Strict decoding matters: by default Qt skips characters outside the alphabet, which would
    // turn a damaged text into different bytes instead of a failure.
    const auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

// Absent, undecodable and wrongly sized material all give none. A 32-byte key is stored as 44
// base64 characters.
std::optional<QByteArray> decodeKeyMaterial(const std::optional<QString>& stored, int length)
{
    if (!stored)
        return std::nullopt;
    const auto bytes = decodeBase64(*stored);
    if (!bytes || bytes->size() != length)
        return std::nullopt;
    return bytes;
}
}

QCoro::Task<bool> SecureStorageHelper::saveEncryptedString(QString key, QString value)
{
    const auto encrypted = co_await encryptData(value);
    // Leaving here keeps whatever was stored under the key before; the log names the key but not
    // the value.
    if (!encrypted) {
        qCWarning(lcSecureStorage).noquote() << "not stored, encryption failed:" << key;
        co_return false;
    }
    co_return platform::PreferenceStore::instance().setString(key, *encrypted);
}

QCoro::Task<std::optional<QString>> SecureStorageHelper::getEncryptedString(QString key)
{
    const auto stored = platform::PreferenceStore::instance().getString(key);
    if (!stored)
        co_return std::nullopt;
    co_return co_await decryptData(*stored);
}

QCoro::Task<bool> SecureStorageHelper::removeEncryptedData(QString key)
{
    co_return platform::PreferenceStore::instance().remove(key);
}

QCoro::Task<std::optional<QString>> SecureStorageHelper::encryptData(QString text)
{
    const auto key = co_await getEncryptionKey();
    const QByteArray iv = platform::crypto::randomBytes(platform::crypto::aesBlockSize);
    if (!key || iv.isEmpty())
        co_return std::nullopt;
    // Counter mode itself needs no padding, but decryptData refuses a cipher that is not whole
    // blocks. A text of 5 bytes is padded to 16, and one of 16 bytes to 32.
    const auto cipher = platform::crypto::aesCtr(*key, iv, platform::crypto::pkcs7Pad(text.toUtf8()));
    if (!cipher)
        co_return std::nullopt;
    co_return currentFormPrefix + QString::fromLatin1(QByteArray(iv + *cipher).toBase64());
}

QCoro::Task<QString> SecureStorageHelper::decryptData(QString text)
{
    const bool currentForm = text.startsWith(currentFormPrefix);
    const auto bytes = decodeBase64(currentForm ? text.mid(currentFormPrefix.size()) : text);
    if (!bytes)
        co_return QString();
    QByteArray iv;
    QByteArray cipher;
    // The first 16 bytes are the IV. Input of 16 bytes or fewer leaves the cipher empty, which the
    // next check turns away.
    if (currentForm) {
        iv = bytes->left(platform::crypto::aesBlockSize);
        cipher = bytes->mid(platform::crypto::aesBlockSize);
    } else {
        cipher = *bytes;
    }
    // Checked before the key lookup, so a damaged value does not cause a key to be created.
    if (cipher.isEmpty() || cipher.size() % platform::crypto::aesBlockSize != 0)
        co_return QString();
    const auto key = co_await getEncryptionKey();
    if (!key)
        co_return QString();
    if (!currentForm) {
        const auto sharedIv = co_await getEncryptionIV();
        if (!sharedIv)
            co_return QString();
        iv = *sharedIv;
    }
    // Counter mode is its own inverse, so the call that encrypts also decrypts. A wrong key does
    // not fail here; it typically shows as padding that cannot be removed.
    const auto padded = platform::crypto::aesCtr(*key, iv, cipher);
    const auto plain = padded ? platform::crypto::pkcs7Unpad(*padded) : std::nullopt;
    if (!plain)
        co_return QString();
    co_return QString::fromUtf8(*plain);
}

QCoro::Task<std::optional<QByteArray>> SecureStorageHelper::getEncryptionKey()
{
    return keyLookup().run(&SecureStorageHelper::lookUpEncryptionKey);
}

QCoro::Task<std::optional<QByteArray>> SecureStorageHelper::lookUpEncryptionKey()
{
    platform::ProtectedStore& storage = platform::ProtectedStore::instance();
    const auto stored = co_await storage.read(ProtectedStorageKeys::encryptionKey);
    // A new key is made only when the read gives nothing. A malformed entry is not overwritten,
    // and encryption and decryption fail while it stays there.
    if (stored) {
        const auto key = decodeKeyMaterial(stored, keyLength);
        if (!key)
            qCWarning(lcSecureStorage) << "stored encryption key is malformed";
        co_return key;
    }
    const QByteArray key = platform::crypto::randomBytes(keyLength);
    if (key.isEmpty())
        co_return std::nullopt;
    co_await storage.write(ProtectedStorageKeys::encryptionKey, QString::fromLatin1(key.toBase64()));
    co_return key;
}

// The IV of the older stored form. It is only ever read: values of the current form carry their
// own IV, and without the old IV no older value could decrypt anyway.
QCoro::Task<std::optional<QByteArray>> SecureStorageHelper::getEncryptionIV()
{
    const auto stored = co_await platform::ProtectedStore::instance().read(ProtectedStorageKeys::encryptionIv);
    co_return decodeKeyMaterial(stored, platform::crypto::aesBlockSize);
}
