/*
 * Keeps one row per address, whose expiry is tested on reading: an expired row stays until it is
 * removed or renewed. Addresses are compared as passed in, so callers must spell them the same way
 * throughout.
 */
#include "store/invitation_store.h"

InvitationStore::InvitationStore(SqlDatabase &db)
    : m_db(db)
{ }

// Renewal overwrites both times, even when the new expiry is the earlier one.
void InvitationStore::invite(const std::string &address, std::int64_t now, std::int64_t expiresAt)
{
    m_db.connect()->run("INSERT INTO invitations (address, invited_at, expires_at) VALUES (?, ?, ?) "
                        "ON CONFLICT (address) DO UPDATE SET invited_at = excluded.invited_at, "
                        "expires_at = excluded.expires_at",
        {address, now, expiresAt});
}

// The expiry moment itself is already too late: with expires_at 1000, now 999 passes and 1000 does
// not.
bool InvitationStore::isInvited(const std::string &address, std::int64_t now)
{
    return !m_db.connect()
                ->run("SELECT 1 FROM invitations WHERE address = ? AND expires_at > ?", {address, now},
                    {ColumnType::Integer})
                .rows.empty();
}

void InvitationStore::remove(const std::string &address)
{
    m_db.connect()->run("DELETE FROM invitations WHERE address = ?", {address});
}

// Uses the same strict expiry test as isInvited, so both agree for the same now.
std::vector<InvitationStore::Invitation> InvitationStore::pending(std::int64_t now)
{
    const SqlResult rows
        = m_db.connect()->run("SELECT address, invited_at, expires_at FROM invitations WHERE expires_at > ? "
                              "ORDER BY address",
            {now}, {ColumnType::Text, ColumnType::Integer, ColumnType::Integer});
    std::vector<Invitation> invitations;
    for (const auto &row : rows.rows)
        invitations.push_back({textOf(row[0]), integerOf(row[1]), integerOf(row[2])});
    return invitations;
}
