/*
 * Runs a read, write or removal on the system keychain and reports through the caller's
 * SecretCall. start() has makeJob() build the matching job as a child of the call; when the job
 * finishes, a handler copies its outcome into the call and then emits the call's own finished().
 */
#include "platform/secrets/secrets_module.h"

#include <qt6keychain/keychain.h>

namespace platform {

namespace {

QKeychain::Job* makeJob(
    SecretCall::Operation operation, const QString& service, const QString& key, const QString& value, QObject* parent)
{
    switch (operation) {
    case SecretCall::Operation::Read: {
        auto* job = new QKeychain::ReadPasswordJob(service, parent);
        job->setKey(key);
        return job;
    }
    case SecretCall::Operation::Write: {
        auto* job = new QKeychain::WritePasswordJob(service, parent);
        job->setKey(key);
        job->setTextData(value);
        return job;
    }
    case SecretCall::Operation::Remove: {
        auto* job = new QKeychain::DeletePasswordJob(service, parent);
        job->setKey(key);
        return job;
    }
    }
    // Reached only by a value outside the three cases; start() relies on getting a job, so a new
    // operation needs its own case.
    return nullptr;
}
}

void SecretsModule::start(
    SecretCall* call, SecretCall::Operation operation, const QString& service, const QString& key, const QString& value)
{
    // The job goes with the call; it reports through a queued signal, after start() has returned.
    QKeychain::Job* job = makeJob(operation, service, key, value, call);
    // QtKeychain jobs delete themselves once finished by default; here the parent call owns the
    // job.
    job->setAutoDelete(false);
    connect(job, &QKeychain::Job::finished, call, [call, job, operation] {
        switch (job->error()) {
        case QKeychain::NoError:
            call->result = SecretCall::Result::Done;
            // The cast holds because makeJob() builds a ReadPasswordJob for Read; the other two
            // operations have no text to hand back.
            if (operation == SecretCall::Operation::Read)
                call->text = static_cast<QKeychain::ReadPasswordJob*>(job)->textData();
            break;
        case QKeychain::EntryNotFound:
            call->result = SecretCall::Result::NotFound;
            break;
        default:
            call->result = SecretCall::Result::Failed;
            call->errorText = job->errorString();
            break;
        }
        // Emitted last, so whoever waits on the call finds result, text and errorText filled in.
        Q_EMIT call->finished();
    });
    job->start();
}

}
