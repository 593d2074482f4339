#pragma once

#include <QByteArray>
#include <QtPlugin>

#include <optional>

namespace platform {

// What the ciphers module provides for platform/crypto: AES and the operating system's secure
// generator. Its library (OpenSSL's libcrypto) loads with the module, the first time a cipher or
// random bytes are asked for.
class CipherBackend {
public:
    virtual ~CipherBackend() = default;

    // Bytes from the operating system's secure generator; empty when it cannot deliver.
    virtual QByteArray randomBytes(int count) = 0;
    enum class AesMode { Ctr, Cbc };
    // One pass of AES over the whole input, without padding; a 16-, 24- or 32-byte key and a
    // 16-byte IV. None when the input does not fit.
    virtual std::optional<QByteArray> aes(
        AesMode mode, bool encrypt, const QByteArray& key, const QByteArray& iv, const QByteArray& input)
        = 0;
};

}

#define VelmoraCipherBackend_iid "org.velmora.platform.CipherBackend/1.0"
Q_DECLARE_INTERFACE(platform::CipherBackend, VelmoraCipherBackend_iid)
