/*
 * Puts length checks and PKCS #7 padding around the AES calls of the cipher module, and hashes
 * with Qt. Encryption pads before runCipher() and decryption unpads after it, because the module
 * works with padding turned off. Without a module the ciphers answer none and randomBytes() gives
 * an empty array, while sha256() and the padding functions still work.
 */
#include "platform/crypto/crypto.h"

#include <QCryptographicHash>

#include "platform/modules/module_loader.h"
#include "platform/modules/ciphers.h"

// The ciphers run in the ciphers module, whose OpenSSL loads the first time one is used.
namespace platform::crypto {

namespace {
using Mode = CipherBackend::AesMode;

std::optional<QByteArray> runCipher(
    Mode mode, bool encrypt, const QByteArray& key, const QByteArray& iv, const QByteArray& input)
{
    CipherBackend* backend = ModuleLoader::cipherBackend();
    if (!backend)
        return std::nullopt;
    return backend->aes(mode, encrypt, key, iv, input);
}
}

QByteArray randomBytes(int count)
{
    if (count <= 0)
        return {};
    CipherBackend* backend = ModuleLoader::cipherBackend();
    return backend ? backend->randomBytes(count) : QByteArray();
}

std::optional<QByteArray> aesCtr(const QByteArray& key, const QByteArray& iv, const QByteArray& data)
{
    // The direction is fixed, as counter mode XORs the same key stream into the data both ways.
    return runCipher(Mode::Ctr, true, key, iv, data);
}

std::optional<QByteArray> aesCbcEncrypt(
    const QByteArray& key, const QByteArray& iv, const QByteArray& plain, Padding padding)
{
    if (padding == Padding::None && plain.size() % aesBlockSize != 0)
        return std::nullopt;
    return runCipher(Mode::Cbc, true, key, iv, padding == Padding::Pkcs7 ? pkcs7Pad(plain) : plain);
}

std::optional<QByteArray> aesCbcDecrypt(
    const QByteArray& key, const QByteArray& iv, const QByteArray& cipher, Padding padding)
{
    // Padded data fills at least one block, so empty input is refused with Pkcs7 but accepted with
    // None.
    if (cipher.size() % aesBlockSize != 0 || (padding == Padding::Pkcs7 && cipher.isEmpty()))
        return std::nullopt;
    auto plain = runCipher(Mode::Cbc, false, key, iv, cipher);
    if (!plain || padding == Padding::None)
        return plain;
    return pkcs7Unpad(*plain);
}

QByteArray pkcs7Pad(const QByteArray& data, int blockSize)
{
    Q_ASSERT(blockSize > 0 && blockSize < 256);
    // 13 bytes get 3 bytes of value 3; 16 bytes get a whole block of value 16, so the last byte is
    // a count in either case.
    const int count = blockSize - static_cast<int>(data.size() % blockSize);
    QByteArray padded = data;
    padded.append(count, static_cast<char>(count));
    return padded;
}

std::optional<QByteArray> pkcs7Unpad(const QByteArray& data, int blockSize)
{
    if (data.isEmpty() || data.size() % blockSize != 0)
        return std::nullopt;
    const int count = static_cast<unsigned char>(data.back());
    // The upper bound also keeps the loop below from starting before index 0, since the data holds
    // at least one block.
    if (count < 1 || count > blockSize)
        return std::nullopt;
    for (qsizetype i = data.size() - count; i < data.size(); ++i) {
        if (static_cast<unsigned char>(data.at(i)) != count)
            return std::nullopt;
    }
    return data.left(data.size() - count);
}

QByteArray sha256(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

}
