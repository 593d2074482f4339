#pragma once

#include <QObject>

#include "platform/modules/secrets.h"

namespace platform {

// The protected storage through QtKeychain and the ciphers through OpenSSL's EVP interface.
class SecretsModule final : public QObject, public SecretsBackend {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VelmoraSecretsBackend_iid)
    Q_INTERFACES(platform::SecretsBackend)
public:
    void start(SecretCall* call, SecretCall::Operation operation, const QString& service, const QString& key,
        const QString& value) override;
    QByteArray randomBytes(int count) override;
    std::optional<QByteArray> aes(
        AesMode mode, bool encrypt, const QByteArray& key, const QByteArray& iv, const QByteArray& input) override;
};

}
