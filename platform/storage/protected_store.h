#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

#include "platform/modules/secrets.h"

namespace platform {

// The operating system's protected storage for this user (Secret Service on Linux, Credential
// Store on Windows): strings by key, read and written asynchronously. The secrets module, which
// talks to the storage, loads with the first call.
//
// When no secret service answers, the store says so once per run (a log line and unavailable())
// and from then on keeps values in memory for the rest of the run: nothing secret is ever written
// to disk in its place, values kept this way are gone at exit, and callers go on working.
class ProtectedStore final : public QObject {
    Q_OBJECT
public:
    // The one store of the process; its entries are filed under the application's name.
    static ProtectedStore& instance();

    // None when the key holds nothing.
    QCoro::Task<std::optional<QString>> read(QString key);
    QCoro::Task<> write(QString key, QString value);
    QCoro::Task<> remove(QString key);

    // False once the secret service failed in this run; the login screen can tell the user that
    // nothing will be remembered.
    bool isAvailable() const { return !m_unavailable; }
    QString service() const { return m_service; }

    // Whether a call has been waiting for the secret service longer than kSlowCallMs (behind the
    // system's prompt to unlock the keyring, say): the program can say why nothing happens.
    bool isWaiting() const { return m_slowCalls > 0; }
    static constexpr int kSlowCallMs = 1000;

Q_SIGNALS:
    // Emitted once, when the secret service first fails.
    void unavailable();
    void waitingChanged(bool waiting);

private:
    explicit ProtectedStore(QString service);
    // Starts a call and waits for its end, counting it as waiting while it is slow.
    QCoro::Task<> run(SecretCall* call, SecretCall::Operation operation, QString key, QString value);
    void markUnavailable(const QString& operation, const QString& reason);
    std::optional<QString> memoryValue(const QString& key) const;

    QString m_service;
    bool m_unavailable = false;
    int m_slowCalls = 0;
    // Only used once unavailable: this run's values.
    QHash<QString, QString> m_memory;
};

}
