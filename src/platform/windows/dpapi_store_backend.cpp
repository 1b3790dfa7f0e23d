/*
 * Connects the byte-string file store to the Qt coroutine interface: text crosses as UTF-8, and a
 * standard exception from the file store leaves as SecureStorageError. The three operations await
 * nothing, so the file work blocks the calling thread. Their order comes from the wrapper that
 * createStorageService puts around one shared backend.
 */
#include "platform/windows/dpapi_store_backend.h"

#include <QDir>
#include <QStandardPaths>

#include <exception>

namespace {

std::wstring storePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // The file store creates its file but not the folder; without this, the first write would
    // fail.
    QDir().mkpath(folder);
    return QDir::toNativeSeparators(folder + QStringLiteral("/secure_store.dat")).toStdWString();
}

template<typename Operation> auto guarded(Operation &&operation)
{
    try {
        return operation();
    } catch (const std::exception &error) {
        throw SecureStorageError(QStringLiteral("Archivio sicuro del dispositivo non disponibile: %1")
                                     .arg(QString::fromLocal8Bit(error.what()))
                                     .toStdString());
    }
}

} // namespace

DpapiStoreBackend::DpapiStoreBackend()
    : m_file(storePath())
{ }

QCoro::Task<std::optional<QString>> DpapiStoreBackend::readNow(QString key)
{
    const auto value = guarded([&] { return m_file.read(key.toStdString()); });
    co_return value ? std::optional<QString>(QString::fromStdString(*value)) : std::nullopt;
}

QCoro::Task<void> DpapiStoreBackend::writeNow(QString key, QString value)
{
    guarded([&] { m_file.write(key.toStdString(), value.toStdString()); });
    co_return;
}

QCoro::Task<void> DpapiStoreBackend::deleteNow(QString key)
{
    guarded([&] { m_file.remove(key.toStdString()); });
    co_return;
}

std::unique_ptr<SecureStorageService> createStorageService()
{
    // Built on the first call, which also fixes the path. The folder depends on the application's
    // name, so that must be set earlier.
    static const auto backend = std::make_shared<DpapiStoreBackend>();
    return std::make_unique<SerialisedSecureStorage>(backend);
}
