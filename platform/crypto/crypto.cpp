#include "platform/crypto/crypto.h"

#include <QCryptographicHash>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <limits>
#include <memory>

namespace platform::crypto {

namespace {
enum class Mode { Ctr, Cbc };

const EVP_CIPHER* aesCipher(Mode mode, qsizetype keyLength)
{
    switch (keyLength) {
    case 16:
        return mode == Mode::Ctr ? EVP_aes_128_ctr() : EVP_aes_128_cbc();
    case 24:
        return mode == Mode::Ctr ? EVP_aes_192_ctr() : EVP_aes_192_cbc();
    case 32:
        return mode == Mode::Ctr ? EVP_aes_256_ctr() : EVP_aes_256_cbc();
    default:
        return nullptr;
    }
}

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// One pass of EVP over whole input; padding is always ours, never EVP's.
std::optional<QByteArray> runCipher(
    Mode mode, bool encrypt, const QByteArray& key, const QByteArray& iv, const QByteArray& input)
{
    const EVP_CIPHER* cipher = aesCipher(mode, key.size());
    if (!cipher || iv.size() != aesBlockSize || input.size() > std::numeric_limits<int>::max() - aesBlockSize)
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter> ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return std::nullopt;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.constData());
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, keyBytes, ivBytes, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);

    QByteArray output(input.size() + aesBlockSize, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    if (!input.isEmpty()
        && EVP_CipherUpdate(ctx.get(), out, &written, reinterpret_cast<const unsigned char*>(input.constData()),
               static_cast<int>(input.size()))
            != 1)
        return std::nullopt;
    int last = 0;
    // Without padding, CBC refuses a partial last block here.
    if (EVP_CipherFinal_ex(ctx.get(), out + written, &last) != 1)
        return std::nullopt;
    output.resize(written + last);
    return output;
}
}

QByteArray randomBytes(int count)
{
    if (count <= 0)
        return {};
    QByteArray bytes(count, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1)
        return {};
    return bytes;
}

std::optional<QByteArray> aesCtr(const QByteArray& key, const QByteArray& iv, const QByteArray& data)
{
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
    if (cipher.size() % aesBlockSize != 0 || (padding == Padding::Pkcs7 && cipher.isEmpty()))
        return std::nullopt;
    const auto plain = runCipher(Mode::Cbc, false, key, iv, cipher);
    if (!plain || padding == Padding::None)
        return plain;
    return pkcs7Unpad(*plain);
}

QByteArray pkcs7Pad(const QByteArray& data, int blockSize)
{
    Q_ASSERT(blockSize > 0 && blockSize < 256);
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
