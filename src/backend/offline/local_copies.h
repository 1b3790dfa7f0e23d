#pragma once

#include <QHash>
#include <QString>

#include <memory>

class LocalVaultCopy;

// Where this device keeps its users' copies of the vault: one file per user in one
// owner-only folder. Each copy is opened once per process and shared by whoever reads
// or writes it. With no folder set (tests of the backend alone) no copy is kept.
class LocalCopies
{
public:
    LocalCopies();
    ~LocalCopies();

    // The application's per-user data folder, shared by the app and velandra-cli.
    static QString defaultFolder();

    void setFolder(QString folder);
    const QString &folder() const { return m_folder; }
    bool enabled() const { return !m_folder.isEmpty(); }

    // The user's copy, created when there is none; null when no copy is kept or the file
    // cannot be used (logged): a damaged file is set aside and a new one started.
    std::shared_ptr<LocalVaultCopy> forUser(const QString &userId);
    // The user's copy only when one exists and can be read; null otherwise.
    std::shared_ptr<LocalVaultCopy> existing(const QString &userId);
    // Deletes the user's copy (signed out, account gone). Those still holding it keep
    // their memory of it, but nothing reaches the disk any more.
    void remove(const QString &userId);
    // As remove, unless the copy's outbox holds changes not sent yet: then the file stays
    // (ciphertext and the outbox only) for the same user's next sign-in, which sends them.
    void removeUnlessPending(const QString &userId);

    // The file of a user's copy; empty for an id that cannot name a file.
    QString fileFor(const QString &userId) const;

private:
    std::shared_ptr<LocalVaultCopy> open(const QString &userId, bool create);

    QString m_folder;
    QHash<QString, std::shared_ptr<LocalVaultCopy>> m_open;
};
