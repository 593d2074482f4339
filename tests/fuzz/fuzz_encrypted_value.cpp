// The stored form of the encrypted preference values, both the current one ("v2:" and its own IV)
// and the older one (the one IV of the protected storage), and whatever text the file may hold.
#include <QCoroTask>

#include "core/data/preference_keys.h"
#include "core/data/secure_storage_helper.h"
#include "fuzz_target.h"
#include "platform/crypto/crypto.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/protected_store.h"

using namespace Qt::StringLiterals;

namespace {

const QString kKey = PreferenceKeys::encryptedEmail;
QByteArray key;
QByteArray sharedIv;

void setUp()
{
    // No secret service in this run: the protected storage keeps the key material in memory.
    key = platform::crypto::randomBytes(32);
    sharedIv = platform::crypto::randomBytes(platform::crypto::aesBlockSize);
    platform::ProtectedStore& storage = platform::ProtectedStore::instance();
    QCoro::waitFor(storage.write(ProtectedStorageKeys::encryptionKey, QString::fromLatin1(key.toBase64())));
    QCoro::waitFor(storage.write(ProtectedStorageKeys::encryptionIv, QString::fromLatin1(sharedIv.toBase64())));
    const auto stored = QCoro::waitFor(storage.read(ProtectedStorageKeys::encryptionKey));
    FUZZ_CHECK(stored == QString::fromLatin1(key.toBase64()), u"the protected storage did not keep the key"_s);
}

std::optional<QString> readBack()
{
    return QCoro::waitFor(SecureStorageHelper::getEncryptedString(kKey));
}

void run(const QByteArray& input)
{
    if (input.isEmpty())
        return;
    platform::PreferenceStore& store = platform::PreferenceStore::instance();
    const QByteArray rest = input.mid(1);
    switch (static_cast<unsigned char>(input[0]) % 3) {
    case 0: {
        // Any text a student may type is stored in the current form and reads back the same.
        const QString value = QString::fromUtf8(rest);
        FUZZ_CHECK(QCoro::waitFor(SecureStorageHelper::saveEncryptedString(kKey, value)), u"a value was not stored"_s);
        const QString stored = store.getString(kKey).value_or(QString());
        FUZZ_CHECK(stored.startsWith(u"v2:"_s), u"a value stored in another form: "_s + stored);
        FUZZ_CHECK(value.size() < 12 || !stored.contains(value), u"a value stored readable: "_s + stored);
        FUZZ_CHECK(readBack() == value, u"a stored value reads back as another"_s);
        break;
    }
    case 1: {
        // A value of the older form still reads.
        const auto cipher = platform::crypto::aesCtr(key, sharedIv, platform::crypto::pkcs7Pad(rest));
        FUZZ_CHECK(cipher.has_value(), u"no older form made"_s);
        store.setString(kKey, QString::fromLatin1(cipher->toBase64()));
        FUZZ_CHECK(readBack() == QString::fromUtf8(rest), u"a value of the older form reads as another"_s);
        break;
    }
    default: {
        // Whatever the file holds reads as a text, the empty one when it does not decrypt, and that
        // text stores and reads back like any other.
        store.setString(kKey, QString::fromUtf8(rest));
        const std::optional<QString> read = readBack();
        FUZZ_CHECK(read.has_value(), u"a stored text read as none"_s);
        FUZZ_CHECK(QCoro::waitFor(SecureStorageHelper::saveEncryptedString(kKey, *read)), u"a value was not stored"_s);
        FUZZ_CHECK(readBack() == read, u"a decrypted value does not store again"_s);
        break;
    }
    }
    store.remove(kKey);
}

}

VELMORA_FUZZ_TARGET(encrypted_value, setUp, run)
