#pragma once

#include <QObject>

#include "platform/modules/ciphers.h"

namespace platform {

// The ciphers and the secure generator through OpenSSL's EVP and RAND interfaces.
class CipherModule final : public QObject, public CipherBackend {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VelmoraCipherBackend_iid)
    Q_INTERFACES(platform::CipherBackend)
public:
    QByteArray randomBytes(int count) override;
    std::optional<QByteArray> aes(
        AesMode mode, bool encrypt, const QByteArray& key, const QByteArray& iv, const QByteArray& input) override;
};

}
