#include "app/vault/live_entry.h"

#include "app/vault/decrypted_vault_feed.h"

#include <algorithm>

LiveEntry::LiveEntry(const AppServices &services, qint64 id, QObject *parent)
    : QObject(parent)
    , m_feed(std::make_unique<DecryptedVaultFeed>(services))
    , m_id(id)
{
    connect(m_feed.get(), &DecryptedVaultFeed::changed, this, &LiveEntry::follow);
}

LiveEntry::~LiveEntry() = default;

void LiveEntry::follow()
{
    // Only a readable delivery says anything about the entry: locked, loading or failed,
    // the screen keeps what it shows.
    if (m_feed->state() != DecryptedVaultFeed::Ready || m_gone) {
        // Locked: no copy of the texts is kept here past the feed's own wipe.
        m_last.reset();
        return;
    }
    const QList<Passwords> &entries = m_feed->entries();
    const auto found
        = std::find_if(entries.cbegin(), entries.cend(), [this](const Passwords &entry) { return entry.id == m_id; });
    // An entry moved to the trash is gone from the screens that show it.
    if (found == entries.cend() || found->inTrash()) {
        // Never seen: not an entry of this vault (nothing to follow), not a deletion.
        if (!m_seen)
            return;
        m_gone = true;
        m_last.reset();
        emit removed();
        return;
    }
    // The first delivery is the entry as the screen was opened on it, or a newer one.
    if (m_last == *found)
        return;
    m_seen = true;
    m_last = *found;
    emit changed(*found);
}
