/*
 * Passes reads, writes and removals to the secrets backend and switches to an in-memory table
 * after the first failure. Each public coroutine keeps a SecretCall in its own frame and awaits
 * run(), which loads the backend, starts the call and waits for its signal. Since other calls can
 * fail during that wait, m_unavailable is checked again afterwards.
 */
#include "platform/storage/protected_store.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>

#include <QCoroSignal>

#include "platform/modules/module_loader.h"

Q_LOGGING_CATEGORY(lcProtectedStore, "velmora.platform.protectedstore")

namespace platform {

ProtectedStore::ProtectedStore(QString service)
    : m_service(std::move(service))
{ }

ProtectedStore& ProtectedStore::instance()
{
    // The name is taken at first use, so the application name must be set before then.
    static ProtectedStore store(QCoreApplication::applicationName());
    return store;
}

// key and value are taken by value because the coroutine outlives the expression that starts it;
// call must stay alive until the task ends.
QCoro::Task<> ProtectedStore::run(SecretCall* call, SecretCall::Operation operation, QString key, QString value)
{
    QTimer slow;
    slow.setSingleShot(true);
    bool counted = false;
    connect(&slow, &QTimer::timeout, this, [this, &counted] {
        counted = true;
        // Only the first slow call announces the wait and only the last one ends it: with two
        // overlapping, the count goes 0, 1, 2, 1, 0 and the signal fires at the first and last
        // step.
        if (m_slowCalls++ == 0)
            Q_EMIT waitingChanged(true);
    });
    slow.start(kSlowCallMs);
    SecretsBackend* backend = co_await ModuleLoader::loadSecretsBackend();
    if (backend) {
        // Set up before start() so that an early finished() cannot be missed.
        auto finished = qCoro(call, &SecretCall::finished);
        backend->start(call, operation, m_service, key, value);
        co_await std::move(finished);
    } else {
        call->result = SecretCall::Result::Failed;
        call->errorText = ModuleLoader::lastError();
    }
    // Stopped before counted is read, so a late timeout cannot raise the count after this call has
    // settled it.
    slow.stop();
    if (counted && --m_slowCalls == 0)
        Q_EMIT waitingChanged(false);
}

void ProtectedStore::markUnavailable(const QString& operation, const QString& reason)
{
    if (m_unavailable)
        return;
    // Set before the signal goes out, so a slot that asks isAvailable() already gets false.
    m_unavailable = true;
    // The reason comes from the keychain library and names no value.
    qCWarning(lcProtectedStore).noquote()
        << QStringLiteral("protected storage unavailable (%1: %2); values are kept for this run only")
               .arg(operation, reason);
    Q_EMIT unavailable();
}

std::optional<QString> ProtectedStore::memoryValue(const QString& key) const
{
    const auto it = m_memory.constFind(key);
    if (it == m_memory.constEnd())
        return std::nullopt;
    return *it;
}

QCoro::Task<std::optional<QString>> ProtectedStore::read(QString key)
{
    if (m_unavailable)
        co_return memoryValue(key);
    SecretCall call;
    co_await run(&call, SecretCall::Operation::Read, key, {});
    switch (call.result) {
    case SecretCall::Result::Done:
        // Another call may have failed meanwhile: from now on this run answers from memory.
        if (m_unavailable && !m_memory.contains(key))
            m_memory.insert(key, call.text);
        co_return call.text;
    case SecretCall::Result::NotFound:
        // If another call failed during the wait, a value written since then may exist only in
        // memory.
        co_return m_unavailable ? memoryValue(key) : std::optional<QString>();
    case SecretCall::Result::Failed:
        break;
    }
    markUnavailable(QStringLiteral("read"), call.errorText);
    co_return memoryValue(key);
}

QCoro::Task<> ProtectedStore::write(QString key, QString value)
{
    if (!m_unavailable) {
        SecretCall call;
        co_await run(&call, SecretCall::Operation::Write, key, value);
        // Even a successful write falls through to the memory table if the store became
        // unavailable meanwhile, because later reads look only there.
        if (call.result != SecretCall::Result::Done)
            markUnavailable(QStringLiteral("write"), call.errorText);
        else if (!m_unavailable)
            co_return;
    }
    m_memory.insert(key, value);
}

QCoro::Task<> ProtectedStore::remove(QString key)
{
    if (!m_unavailable) {
        SecretCall call;
        co_await run(&call, SecretCall::Operation::Remove, key, {});
        // NotFound is no failure here: the key is already gone, as the caller wanted.
        if (call.result == SecretCall::Result::Failed)
            markUnavailable(QStringLiteral("remove"), call.errorText);
    }
    m_memory.remove(key);
}

}
