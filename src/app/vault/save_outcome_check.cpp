/*
 * Compares the decrypted vault, read through a feed of its own, with the entry that was sent, and
 * emits the verdict.
 */
#include "app/vault/save_outcome_check.h"

#include "app/vault/decrypted_vault_feed.h"

#include <algorithm>

SaveOutcomeCheck::SaveOutcomeCheck(const AppServices &services, Passwords sent, QObject *parent)
    : QObject(parent)
    , m_feed(std::make_unique<DecryptedVaultFeed>(services))
    , m_sent(std::move(sent))
{
    connect(m_feed.get(), &DecryptedVaultFeed::changed, this, &SaveOutcomeCheck::look);
}

SaveOutcomeCheck::~SaveOutcomeCheck() = default;

bool SaveOutcomeCheck::sameContent(const Passwords &a, const Passwords &b)
{
    return a.provider == b.provider && a.username == b.username && a.password == b.password && a.notes == b.notes
        && a.category == b.category && a.extras == b.extras;
}

void SaveOutcomeCheck::look()
{
    if (m_done || m_feed->state() != DecryptedVaultFeed::Ready)
        return;
    // Set before the signal goes out, so later feed changes cannot report a second time.
    m_done = true;
    const QList<Passwords> &entries = m_feed->entries();
    const bool stored = std::any_of(entries.cbegin(), entries.cend(), [this](const Passwords &entry) {
        // Without an id the content alone decides. A match that lies in the trash does not count
        // as stored.
        return (!m_sent.id || entry.id == m_sent.id) && !entry.inTrash() && sameContent(entry, m_sent);
    });
    emit settled(stored);
}
