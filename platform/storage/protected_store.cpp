#include "platform/storage/protected_store.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>

#include <QCoroSignal>

#include <qt6keychain/keychain.h>

#include <memory>

Q_LOGGING_CATEGORY(lcProtectedStore, "velmora.platform.protectedstore")

namespace platform {

ProtectedStore::ProtectedStore(QString service)
    : m_service(std::move(service))
{ }

ProtectedStore& ProtectedStore::instance()
{
    static ProtectedStore store(QCoreApplication::applicationName());
    return store;
}

QCoro::Task<> ProtectedStore::run(QKeychain::Job* job)
{
    job->setAutoDelete(false);
    // Set up before start() so that an early finished() cannot be missed.
    auto finished = qCoro(job, &QKeychain::Job::finished);
    QTimer slow;
    slow.setSingleShot(true);
    bool counted = false;
    connect(&slow, &QTimer::timeout, this, [this, &counted] {
        counted = true;
        if (m_slowCalls++ == 0)
            Q_EMIT waitingChanged(true);
    });
    slow.start(kSlowCallMs);
    job->start();
    co_await std::move(finished);
    slow.stop();
    if (counted && --m_slowCalls == 0)
        Q_EMIT waitingChanged(false);
}

void ProtectedStore::markUnavailable(const QString& operation, const QString& reason)
{
    if (m_unavailable)
        return;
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
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(m_service);
    job->setKey(key);
    co_await run(job.get());
    switch (job->error()) {
    case QKeychain::NoError:
        // Another call may have failed meanwhile: from now on this run answers from memory.
        if (m_unavailable && !m_memory.contains(key))
            m_memory.insert(key, job->textData());
        co_return job->textData();
    case QKeychain::EntryNotFound:
        co_return m_unavailable ? memoryValue(key) : std::optional<QString>();
    default:
        markUnavailable(QStringLiteral("read"), job->errorString());
        co_return memoryValue(key);
    }
}

QCoro::Task<> ProtectedStore::write(QString key, QString value)
{
    if (!m_unavailable) {
        auto job = std::make_unique<QKeychain::WritePasswordJob>(m_service);
        job->setKey(key);
        job->setTextData(value);
        co_await run(job.get());
        if (job->error() != QKeychain::NoError)
            markUnavailable(QStringLiteral("write"), job->errorString());
        else if (!m_unavailable)
            co_return;
    }
    m_memory.insert(key, value);
}

QCoro::Task<> ProtectedStore::remove(QString key)
{
    if (!m_unavailable) {
        auto job = std::make_unique<QKeychain::DeletePasswordJob>(m_service);
        job->setKey(key);
        co_await run(job.get());
        const auto error = job->error();
        if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
            markUnavailable(QStringLiteral("remove"), job->errorString());
    }
    m_memory.remove(key);
}

}
