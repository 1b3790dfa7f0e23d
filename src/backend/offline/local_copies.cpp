/*
 * Finds, opens, sets aside and deletes the vault copies by user id. forUser and existing both go
 * through open, which returns the copy already open or else opens the file and remembers it in
 * m_open, so callers asking for the same user share one object. Both removal methods close an open
 * copy before letting go of it, which also cuts off callers still holding the pointer.
 */
#include "backend/offline/local_copies.h"

#include "backend/offline/local_vault_copy.h"
#include "backend/offline/sqlite_file.h"
#include "core/logging/log_categories.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

LocalCopies::LocalCopies() = default;
LocalCopies::~LocalCopies() = default;

QString LocalCopies::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + u"/offline"_s;
}

void LocalCopies::setFolder(QString folder)
{
    // Copies of the old folder must not be found under the new one; callers that hold one keep it
    // alive through their shared pointer.
    m_open.clear();
    m_folder = std::move(folder);
}

QString LocalCopies::fileFor(const QString &userId) const
{
    // The id comes from the backend: only the letters of a UUID may name a file.
    static const QRegularExpression safe(u"^[0-9A-Za-z-]{1,64}$"_s);
    if (!enabled() || !safe.match(userId).hasMatch())
        return {};
    return QDir(m_folder).filePath(userId + u".vault"_s);
}

std::shared_ptr<LocalVaultCopy> LocalCopies::forUser(const QString &userId)
{
    return open(userId, true);
}

std::shared_ptr<LocalVaultCopy> LocalCopies::existing(const QString &userId)
{
    return open(userId, false);
}

std::shared_ptr<LocalVaultCopy> LocalCopies::open(const QString &userId, bool create)
{
    if (const auto found = m_open.constFind(userId); found != m_open.cend())
        return *found;
    const QString path = fileFor(userId);
    // Without create, a missing file ends here, before the folder is made, so a mere look leaves
    // nothing on disk.
    if (path.isEmpty() || (!create && !QFile::exists(path)))
        return nullptr;
    if (!QDir().mkpath(m_folder)
        || !QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        qCWarning(lcBackend).noquote() << u"Cartella della copia locale non utilizzabile: "_s + m_folder;
        return nullptr;
    }
    try {
        auto copy = std::make_shared<LocalVaultCopy>(path, userId);
        m_open.insert(userId, copy);
        return copy;
    } catch (const LocalCopyError &error) {
        qCWarning(lcBackend).noquote() << u"Copia locale non valida, messa da parte: "_s
                + QString::fromUtf8(error.what());
    } catch (const SqliteFileError &error) {
        // The file stays in place: it could not be read this time, but its content was not found
        // wrong.
        qCWarning(lcBackend).noquote() << u"Copia locale non leggibile: "_s + QString::fromUtf8(error.what());
        return nullptr;
    }
    // Kept beside, never read again: what it held comes back from the backend.
    const QString aside = path + u".damaged-"_s + QString::number(QDateTime::currentSecsSinceEpoch());
    if (!QFile::rename(path, aside))
        QFile::remove(path);
    // If the bad file could be neither renamed nor deleted, opening again would fail the same way
    // and recurse without end.
    if (!create || QFile::exists(path))
        return nullptr;
    return open(userId, true);
}

void LocalCopies::removeUnlessPending(const QString &userId)
{
    const std::shared_ptr<LocalVaultCopy> copy = existing(userId);
    if (!copy || copy->outbox().isEmpty()) {
        remove(userId);
        return;
    }
    qCInfo(lcBackend).noquote() << u"Sessione rifiutata: la copia locale resta con "_s
            + QString::number(copy->outbox().size()) + u" modifiche non ancora inviate"_s;
    // Read afresh from the file at the next sign-in.
    copy->close();
    m_open.remove(userId);
}

void LocalCopies::remove(const QString &userId)
{
    if (const auto found = m_open.find(userId); found != m_open.end()) {
        (*found)->close();
        m_open.erase(found);
    }
    const QString path = fileFor(userId);
    if (path.isEmpty())
        return;
    QFile::remove(path);
    // A rollback journal left behind would still hold page contents, and SQLite could play it back
    // into a new file of the same name.
    QFile::remove(path + u"-journal"_s);
    // Copies once found damaged hold the same user's rows.
    const QDir folder(m_folder);
    for (const QString &name : folder.entryList({userId + u".vault.damaged-*"_s}, QDir::Files))
        QFile::remove(folder.filePath(name));
}
