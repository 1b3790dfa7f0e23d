#include "app/vault/decrypted_vault_feed.h"

#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "app/unlock/stale_key_sweep.h"
#include "backend/supabase/record_streams.h"
#include "backend/supabase/supa_base.h"
#include "core/crypto/crypto_exceptions.h"
#include "core/errors/error_messages.h"
#include "core/vault/trash.h"

DecryptedVaultFeed::DecryptedVaultFeed(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_stream(SupaBase(*services.backend).watchPasswords())
{
    connect(m_stream.get(), &PasswordsStream::passwordsChanged, this, [this](const QList<Passwords> &rows) {
        m_delivered = true;
        m_rows = rows;
        m_streamError.reset();
        refresh();
    });
    connect(m_stream.get(), &PasswordsStream::error, this, [this](const QString &text) {
        m_delivered = true;
        m_streamError = text;
        refresh();
    });
    connect(m_services.masterPassword, &MasterPasswordNotifier::changed, this, &DecryptedVaultFeed::refresh);
    connect(m_services.salt, &SaltNotifier::changed, this, &DecryptedVaultFeed::refresh);
    if (m_services.keySweep)
        connect(m_services.keySweep, &StaleKeySweep::finished, this, &DecryptedVaultFeed::refresh);
    // The shared stream may have told its rows already (to another screen, or followed from
    // sign-in on): told the same way, once the owner has connected.
    if (m_stream->hasDelivered() || m_stream->lastError())
        QMetaObject::invokeMethod(this, &DecryptedVaultFeed::takeWhatWasTold, Qt::QueuedConnection);
}

void DecryptedVaultFeed::takeWhatWasTold()
{
    if (m_delivered)
        return; // the stream told something newer meanwhile
    m_delivered = m_stream->hasDelivered() || m_stream->lastError();
    if (!m_delivered)
        return;
    m_rows = m_stream->rows();
    m_streamError = m_stream->lastError();
    refresh();
}

DecryptedVaultFeed::~DecryptedVaultFeed() = default;

void DecryptedVaultFeed::refresh()
{
    m_wrongPassword = false;
    m_errorText.clear();
    // Let go of the last list first: the cache then updates its own in place.
    m_entries = {};
    m_trash = {};
    const std::optional<QString> &master = m_services.masterPassword->masterPassword();
    const std::optional<QByteArray> &salt = m_services.salt->salt();
    if (!m_delivered || !master || !salt) {
        m_state = Loading;
        emit changed();
        m_cache.wipe();
        return;
    }
    if (m_streamError) {
        m_state = Failed;
        m_errorText = error_messages::shownFailureText(*m_streamError);
    } else {
        try {
            const QList<Passwords> all = m_cache.decrypt(m_rows, *master, *salt);
            m_entries = trash::outsideTrash(all);
            m_trash = trash::inTrash(all);
            m_state = Ready;
        } catch (const WrongMasterPasswordException &) {
            // Rows under the keys before a change of the master password are mended first.
            if (m_services.keySweep && m_services.keySweep->mend(m_rows)) {
                m_state = Loading;
            } else {
                m_state = Unreadable;
                m_wrongPassword = true;
            }
        } catch (const std::exception &error) {
            m_state = Unreadable;
            m_errorText = QString::fromUtf8(error.what());
        }
    }
    emit changed();
}
