#pragma once

#include <QByteArray>

#include <optional>

// Small cipher and hash functions over OpenSSL's EVP interface. AES takes a 16-, 24- or 32-byte key
// (AES-128/192/256) and a 16-byte IV; every function answers none instead of throwing when its
// input does not fit.
namespace platform::crypto {

inline constexpr int aesBlockSize = 16;

enum class Padding { None, Pkcs7 };

// Bytes from the operating system's secure generator; empty when it cannot deliver.
QByteArray randomBytes(int count);

// Counter mode (SIC): the IV is the first counter block, incremented as one 128-bit big-endian
// number per block. Encryption and decryption are the same operation.
std::optional<QByteArray> aesCtr(const QByteArray& key, const QByteArray& iv, const QByteArray& data);

// Cipher block chaining. With Padding::None the data must be whole blocks.
std::optional<QByteArray> aesCbcEncrypt(
    const QByteArray& key, const QByteArray& iv, const QByteArray& plain, Padding padding = Padding::Pkcs7);
std::optional<QByteArray> aesCbcDecrypt(
    const QByteArray& key, const QByteArray& iv, const QByteArray& cipher, Padding padding = Padding::Pkcs7);

// PKCS #7: always adds 1 to blockSize bytes, each holding the count added.
QByteArray pkcs7Pad(const QByteArray& data, int blockSize = aesBlockSize);
// None when the length is not a positive multiple of blockSize or the padding bytes are wrong.
std::optional<QByteArray> pkcs7Unpad(const QByteArray& data, int blockSize = aesBlockSize);

QByteArray sha256(const QByteArray& data);

}
