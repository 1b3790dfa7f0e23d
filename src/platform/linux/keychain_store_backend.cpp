#include "platform/linux/keychain_store_backend.h"

#include "core/async/next_emission.h"
#include "core/logging/log_categories.h"

#include <QDBusConnection>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

const QString serviceName = QStringLiteral("Velandra");

// Deleted from the event loop once the waiting coroutine is done with it (or is destroyed).
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};
template<typename JobType> using OwnedJob = std::unique_ptr<JobType, DeleteLater>;

// Owned by the waiting coroutine, not deleting itself: a job that deletes itself after
// `finished` may be gone before the queued resume reads its result, when the event loop
// that delivers the deletion runs before the resume.
template<typename JobType> OwnedJob<JobType> newJob(const QString &key)
{
    OwnedJob<JobType> job(new JobType(serviceName));
    job->setKey(key);
    job->setAutoDelete(false);
    // The insecure fallback would write values to a plain settings file.
    job->setInsecureFallback(false);
    return job;
}

// The keyring's failure in the user's words; QtKeychain's own text is English and goes
// to the log only.
QString keyringProblem(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return QStringLiteral(
            "il portachiavi ha negato l'accesso (forse è bloccato o la richiesta è stata annullata).");
    case QKeychain::NoBackendAvailable:
        return QStringLiteral("nessun portachiavi in esecuzione (GNOME Keyring, KWallet).");
    case QKeychain::CouldNotDeleteEntry:
        return QStringLiteral("il portachiavi non ha eliminato il dato.");
    default:
        return QStringLiteral("il portachiavi non ha risposto come previsto.");
    }
}

// The job has finished; its error says nothing about the stored value.
[[noreturn]] void raiseFor(const QKeychain::Job &job)
{
    qCWarning(lcPlatform).noquote() << "Portachiavi, errore" << int(job.error()) << job.errorString();
    throw SecureStorageError(QStringLiteral("Archivio sicuro del dispositivo non disponibile: %1")
                                 .arg(keyringProblem(job.error()))
                                 .toStdString());
}

// Without a session bus the Secret Service cannot be reached, and libsecret's request then
// never answers (the start-up waited for ever with no window): refused at once instead.
void requireSessionBus()
{
    if (!QDBusConnection::sessionBus().isConnected())
        throw SecureStorageError(
            "Archivio sicuro del dispositivo non disponibile: nessuna sessione D-Bus, quindi nessun portachiavi.");
}

QCoro::Task<void> finished(QKeychain::Job *job)
{
    requireSessionBus();
    job->start();
    co_await nextEmission(job, &QKeychain::Job::finished);
}

} // namespace

QCoro::Task<std::optional<QString>> KeychainStoreBackend::readNow(QString key)
{
    const auto job = newJob<QKeychain::ReadPasswordJob>(key);
    co_await finished(job.get());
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
    const auto job = newJob<QKeychain::WritePasswordJob>(key);
    job->setTextData(value);
    co_await finished(job.get());
    if (job->error() != QKeychain::NoError)
        raiseFor(*job);
}

QCoro::Task<void> KeychainStoreBackend::deleteNow(QString key)
{
    const auto job = newJob<QKeychain::DeletePasswordJob>(key);
    co_await finished(job.get());
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        raiseFor(*job);
}

std::unique_ptr<SecureStorageService> createStorageService()
{
    static const auto backend = std::make_shared<KeychainStoreBackend>();
    return std::make_unique<SerialisedSecureStorage>(backend);
}
