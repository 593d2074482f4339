/*
 * Declares the plugin that starts one keychain job for a SecretCall; the outcome arrives through
 * the call's finished() signal, as start() returns nothing.
 */
#pragma once

#include <QObject>

#include "platform/modules/secrets.h"

namespace platform {

// The protected storage through QtKeychain.
class SecretsModule final : public QObject, public SecretsBackend {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VelmoraSecretsBackend_iid)
    Q_INTERFACES(platform::SecretsBackend)
public:
    void start(SecretCall* call, SecretCall::Operation operation, const QString& service, const QString& key,
        const QString& value) override;
};

}
