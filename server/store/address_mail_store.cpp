/*
 * Lets the insert itself decide who may send: a new row for the address and purpose is the grant,
 * a conflict with an existing row the refusal.
 */
#include "store/address_mail_store.h"

AddressMailStore::AddressMailStore(SqlDatabase &db)
    : m_db(db)
{ }

AddressMailStore::Turn AddressMailStore::takeTurn(
    const std::string &address, CodePurpose purpose, std::int64_t intervalMicros, std::int64_t now)
{
    const std::string purposeName = purpose == CodePurpose::Signup ? "signup" : "recovery";
    const auto connection = m_db.connect();
    return connection->transaction([&]() -> Turn {
        // Has to come before the insert, or an outdated row would still block it. A row exactly
        // one interval old is deleted, so that request is granted.
        connection->run("DELETE FROM address_mails WHERE sent_at <= ?", {now - intervalMicros});
        const SqlResult taken
            = connection->run("INSERT INTO address_mails (address, purpose, sent_at) VALUES (?, ?, ?) "
                              "ON CONFLICT (address, purpose) DO NOTHING",
                {address, purposeName, now});
        if (taken.affected > 0)
            return {true, now};
        const SqlResult last = connection->run("SELECT sent_at FROM address_mails WHERE address = ? AND purpose = ?",
            {address, purposeName}, {ColumnType::Integer});
        // If the blocking row has gone by the time it is read, the refusal reports now.
        return {false, last.rows.empty() ? now : integerOf(last.rows.front()[0])};
    });
}
