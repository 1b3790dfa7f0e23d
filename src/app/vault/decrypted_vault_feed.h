#pragma once

#include "app/shell/app_services.h"
#include "core/vault/decrypt_passwords.h"
#include "core/vault/passwords.h"

#include <QObject>

#include <memory>

class PasswordsStream;

// The user's rows from the live stream, decrypted with the master password and salt held
// now, again after every delivery, unlock, lock and salt change; a delivery decrypts only
// the rows that changed. Locked or before the first delivery it is Loading; a failed
// stream is Failed with the stream's text; rows the password cannot open are Unreadable.
// On a lock the screens hear `changed` first and let their copies go; the cache, then the
// last holder of each plain text, overwrites it.
class DecryptedVaultFeed : public QObject
{
    Q_OBJECT

public:
    enum State { Loading, Failed, Unreadable, Ready };

    explicit DecryptedVaultFeed(const AppServices &services, QObject *parent = nullptr);
    ~DecryptedVaultFeed() override;

    State state() const { return m_state; }
    // Unreadable because the master password does not open the rows (it may be typed again).
    bool wrongPassword() const { return m_wrongPassword; }
    // Failed: the stream's error; Unreadable otherwise: the decryption failure's text.
    const QString &errorText() const { return m_errorText; }
    // Without the entries in the trash: no list, report or popup shows those.
    const QList<Passwords> &entries() const { return m_entries; }
    const QList<Passwords> &trashEntries() const { return m_trash; }
    const DecryptCache &decryptCache() const { return m_cache; }

signals:
    void changed();

private:
    void takeWhatWasTold();
    void refresh();

    AppServices m_services;
    std::shared_ptr<PasswordsStream> m_stream;
    bool m_delivered = false;
    QList<Passwords> m_rows;
    std::optional<QString> m_streamError;
    State m_state = Loading;
    bool m_wrongPassword = false;
    QString m_errorText;
    DecryptCache m_cache;
    QList<Passwords> m_entries;
    QList<Passwords> m_trash;
};
