#pragma once

#include "core/vault/passwords.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The decrypted form of stored rows, in the same order: the five text fields decrypted,
// `id` and `creato` copied. All or nothing: the first field that fails ends the whole
// list with its exception (InvalidCiphertextException, WrongMasterPasswordException or
// PlainTextEncodingException); no field is ever replaced by a placeholder.
QList<Passwords> decryptPasswords(const QList<Passwords> &rows, const QString &masterPassword, const QByteArray &salt);

// One vault screen's decrypted list, kept across the live stream's deliveries. Every
// redraw asks again with the list the stream delivered: the very same list is answered
// from memory, and a new list (the stream's answer to a change) decrypts only its rows
// that are new or changed since the last call, matched by id and stored content; a row
// without an id is always decrypted. Another master password or salt decrypts everything
// again. All or nothing, as decryptPasswords: a failure leaves the cache as it was.
class DecryptCache
{
public:
    QList<Passwords> decrypt(const QList<Passwords> &rows, const QString &masterPassword, const QByteArray &salt);
    // Drops the held plain texts, for example when the vault locks.
    void clear();
    // How many rows the last call that did not answer from memory decrypted.
    qsizetype lastDecryptedCount() const { return m_lastDecrypted; }

private:
    struct Held
    {
        Passwords stored;
        Passwords plain;
    };

    // The rows are held (shared, not copied), so their identity cannot be taken by
    // another list while cached.
    QList<Passwords> m_rows;
    QString m_masterPassword;
    QByteArray m_salt;
    std::optional<QList<Passwords>> m_result;
    QHash<qint64, Held> m_byId;
    qsizetype m_lastDecrypted = 0;
};
