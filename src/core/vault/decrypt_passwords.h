#pragma once

#include "core/vault/passwords.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The decrypted form of stored rows, in the same order: the five text fields decrypted,
// `id` and `creato` copied. All or nothing: the first field that fails ends the whole
// list with its exception (InvalidCiphertextException, WrongMasterPasswordException or
// PlainTextEncodingException); no field is ever replaced by a placeholder.
QList<Passwords> decryptPasswords(const QList<Passwords> &rows, const QString &masterPassword, const QByteArray &salt);

// One vault screen's last decryption. Every redraw asks again with the same list the live
// stream delivered; only a new list, another master password or another salt decrypts
// again. A failure leaves the previous contents as they were.
class DecryptCache
{
public:
    QList<Passwords> decrypt(const QList<Passwords> &rows, const QString &masterPassword, const QByteArray &salt);
    // Drops the held plain texts, for example when the vault locks.
    void clear();

private:
    // The rows are held (shared, not copied), so their identity cannot be taken by
    // another list while cached.
    QList<Passwords> m_rows;
    QString m_masterPassword;
    QByteArray m_salt;
    std::optional<QList<Passwords>> m_result;
};
