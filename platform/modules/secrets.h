#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtPlugin>

namespace platform {

// One call to the system's protected storage: started by a SecretsBackend, it emits finished()
// once with its answer. Made and owned by the caller.
class SecretCall final : public QObject {
    Q_OBJECT
public:
    enum class Operation { Read, Write, Remove };
    enum class Result { Done, NotFound, Failed };

    Result result = Result::Done;
    // What a read found.
    QString text;
    // Why the call failed, in the words of the storage's library (it names no value).
    QString errorText;

Q_SIGNALS:
    void finished();
};

// What the secrets module provides: the system's protected storage (Secret Service on Linux,
// Credential Store on Windows). Its libraries (QtKeychain with what it talks to the secret service
// through) load with the module, on first use.
class SecretsBackend {
public:
    virtual ~SecretsBackend() = default;

    // Starts `operation` on the entry `key` of `service` (`value` is written by Write); `call`
    // gets the answer and emits finished(), never before this returns.
    virtual void start(SecretCall* call, SecretCall::Operation operation, const QString& service, const QString& key,
        const QString& value)
        = 0;
};

}

#define VelmoraSecretsBackend_iid "org.velmora.platform.SecretsBackend/1.0"
Q_DECLARE_INTERFACE(platform::SecretsBackend, VelmoraSecretsBackend_iid)
