#pragma once

#include "core/vault/passwords.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The decrypted form of stored rows, in the same order: the five text fields and the
// extra document decrypted, `id`, `creato`, `modificato` and `eliminato` copied. All or nothing: the first field that
// fails ends the whole list with its exception (InvalidCiphertextException, WrongMasterPasswordException or
// PlainTextEncodingException); no field is ever replaced by a placeholder.
QList<Passwords> decryptPasswords(const QList<Passwords> &rows, const QString &masterPassword, const QByteArray &salt);

// One vault screen's decrypted list, kept across the live stream's deliveries. Every
// redraw asks again with the list the stream delivered: the very same list is answered
// from memory, and a new list (the stream's answer to a change) decrypts only its rows
// that are new or changed since the last call, matched by id and a digest of the stored
// row; a row without an id is always decrypted. Another master password or salt decrypts
// everything again. All or nothing, as decryptPasswords: a failure leaves the cache as it
// was.
class DecryptCache
{
public:
    DecryptCache();

    QList<Passwords> decrypt(const QList<Passwords> &rows, const QString &masterPassword, const QByteArray &salt);
    // Forgets every plain text, overwriting each one this cache is the last to hold (when
    // the vault locks, the screens drop their copies first). A text another holder still
    // shares, such as an open editor's field, is only let go: overwriting it would change
    // that holder's value. Returns how many texts were left to another holder that way.
    qsizetype wipe();
    // How many rows the last call that did not answer from memory decrypted.
    qsizetype lastDecryptedCount() const { return m_lastDecrypted; }
    // What the last wipe() returned.
    qsizetype lastWipeLeftCount() const { return m_lastWipeLeft; }
    // No plain text is held.
    bool isEmpty() const { return !m_result; }

private:
    struct Held
    {
        size_t digest = 0; // of the stored row this plain entry was decrypted from
        qsizetype position = -1; // in the last result
    };

    void decryptAll(const QList<Passwords> &rows, const QString &masterPassword, const QByteArray &salt);
    void decryptChanges(const QList<Passwords> &rows, const QString &masterPassword, const QByteArray &salt);
    size_t digestOf(const Passwords &row) const;

    // The delivered list is held (shared, not copied), so its identity cannot be taken by
    // another list while cached.
    QList<Passwords> m_rows;
    QString m_masterPassword;
    QByteArray m_salt;
    std::optional<QList<Passwords>> m_result;
    // Every row of the last result that has an id, with where it is in that result.
    QHash<qint64, Held> m_byId;
    size_t m_digestSeed; // a digest is not predictable from outside the process
    qsizetype m_lastDecrypted = 0;
    qsizetype m_lastWipeLeft = 0;
};
