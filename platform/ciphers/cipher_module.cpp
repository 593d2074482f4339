/*
 * Runs AES and random byte generation through OpenSSL. aes() picks the cipher from the mode and
 * the key length, feeds the whole input in one update and trims the output to what was written.
 * Calls share no state here: a cipher context lives for one call, and a refused argument or a
 * failed OpenSSL step makes aes() answer none.
 */
#include "platform/ciphers/cipher_module.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <limits>
#include <memory>

namespace platform {

namespace {
constexpr int kAesBlock = 16;

const EVP_CIPHER* aesCipher(CipherBackend::AesMode mode, qsizetype keyLength)
{
    const bool ctr = mode == CipherBackend::AesMode::Ctr;
    switch (keyLength) {
    case 16:
        return ctr ? EVP_aes_128_ctr() : EVP_aes_128_cbc();
    case 24:
        return ctr ? EVP_aes_192_ctr() : EVP_aes_192_cbc();
    case 32:
        return ctr ? EVP_aes_256_ctr() : EVP_aes_256_cbc();
    default:
        return nullptr;
    }
}

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
}

QByteArray CipherModule::randomBytes(int count)
{
    if (count <= 0)
        return {};
    QByteArray bytes(count, Qt::Uninitialized);
    // When the generator fails, an empty array is returned, so the uninitialized bytes don't reach
    // the caller.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1)
        return {};
    return bytes;
}

// Padding is always the caller's, never EVP's.
std::optional<QByteArray> CipherModule::aes(
    AesMode mode, bool encrypt, const QByteArray& key, const QByteArray& iv, const QByteArray& input)
{
    const EVP_CIPHER* cipher = aesCipher(mode, key.size());
    // EVP_CipherUpdate takes the length as an int; holding back one block keeps the enlarged
    // output size within that range too.
    if (!cipher || iv.size() != kAesBlock || input.size() > std::numeric_limits<int>::max() - kAesBlock)
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter> ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return std::nullopt;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.constData());
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, keyBytes, ivBytes, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);

    // The extra block is spare room that the resize below cuts off: 32 bytes of CBC input allocate
    // 48 and leave 32.
    QByteArray output(input.size() + kAesBlock, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    // Empty input skips the update and ends as a success with empty output.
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
