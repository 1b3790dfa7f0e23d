#pragma once

#include "core/vault/passwords.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// Velandra's encrypted backup (docs/backup-format.md): a text file whose entries are
// field texts of the vault's own format under keys derived from a password of the
// backup's own, with a check text that tells a wrong password and an HMAC-SHA-256 over
// the whole file that tells any changed, added or removed byte.
//
// Both directions run a PBKDF2 derivation: call them off the user-interface thread.
namespace backup_file {

// 2 adds each entry's extra document (with its times); 1 is still read.
inline constexpr int formatVersion = 2;
inline constexpr qsizetype maxFileBytes = 64 * 1024 * 1024;
inline constexpr qsizetype maxEntries = 100'000;

// The parameters of a backup, read before any key is derived.
struct Header
{
    int version = 0;
    int iterations = 0;
    QByteArray salt;
    qsizetype entries = 0;
};

// True when the bytes start like a backup, so an importer can tell it from a CSV.
bool looksLikeBackup(QByteArrayView bytes);

// The file for `entries` (plain; id is not kept, the creation and change times go into
// the extra document as the entry's original times) under `password`, with a fresh salt
// and `iterations` (the vault's 600000 unless a test asks for fewer).
QByteArray write(const QList<Passwords> &entries, const QString &password, int iterations = 600000);

// Throws ImportError for anything that is not a whole, well-formed backup header.
Header readHeader(QByteArrayView bytes);

// The plain entries, all or none: throws ImportError for a file that is not a backup, is
// cut short, has another version, was written under another password, or was changed in
// any byte.
QList<Passwords> read(QByteArrayView bytes, const QString &password);

} // namespace backup_file
