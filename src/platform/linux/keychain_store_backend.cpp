#include "platform/linux/keychain_store_backend.h"

#include "core/async/next_emission.h"

#include <qt6keychain/keychain.h>

namespace {

const QString serviceName = QStringLiteral("Velandra");

template<typename JobType> JobType *newJob(const QString &key)
{
    auto *job = new JobType(serviceName);
    job->setKey(key);
    job->setAutoDelete(true);
    // The insecure fallback would write values to a plain settings file.
    job->setInsecureFallback(false);
    return job;
}

// The job has finished; its error says nothing about the stored value.
[[noreturn]] void raiseFor(const QKeychain::Job &job)
{
    throw SecureStorageError(QStringLiteral("Archivio sicuro del dispositivo non disponibile (errore %1): %2")
                                 .arg(int(job.error()))
                                 .arg(job.errorString())
                                 .toStdString());
}

QCoro::Task<void> finished(QKeychain::Job *job)
{
    job->start();
    co_await nextEmission(job, &QKeychain::Job::finished);
}

} // namespace

QCoro::Task<std::optional<QString>> KeychainStoreBackend::readNow(QString key)
{
    auto *job = newJob<QKeychain::ReadPasswordJob>(key);
    co_await finished(job);
    // The job deletes itself later from the event loop; read it before the next wait.
    switch (job->error()) {
    case QKeychain::NoError:
        co_return job->textData();
    case QKeychain::EntryNotFound:
        co_return std::nullopt;
    default:
        raiseFor(*job);
    }
}

QCoro::Task<void> KeychainStoreBackend::writeNow(QString key, QString value)
{
    auto *job = newJob<QKeychain::WritePasswordJob>(key);
    job->setTextData(value);
    co_await finished(job);
    if (job->error() != QKeychain::NoError)
        raiseFor(*job);
}

QCoro::Task<void> KeychainStoreBackend::deleteNow(QString key)
{
    auto *job = newJob<QKeychain::DeletePasswordJob>(key);
    co_await finished(job);
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        raiseFor(*job);
}

std::unique_ptr<SecureStorageService> createStorageService()
{
    static const auto backend = std::make_shared<KeychainStoreBackend>();
    return std::make_unique<SerialisedSecureStorage>(backend);
}
