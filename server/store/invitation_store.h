#pragma once

#include "store/sql_database.h"

#include <cstdint>
#include <string>
#include <vector>

// The addresses the operator invited (`users invite`) under --signups invite: each may
// create one account until its invitation expires, and the invitation ends when that
// account is confirmed. Holds no secret: the code mailed at sign-up proves the address.
class InvitationStore
{
public:
    explicit InvitationStore(SqlDatabase &db);

    struct Invitation
    {
        std::string address;
        std::int64_t invitedAt = 0;
        std::int64_t expiresAt = 0;
    };

    // A new invitation, or a renewed one for an address invited before.
    void invite(const std::string &address, std::int64_t now, std::int64_t expiresAt);
    bool isInvited(const std::string &address, std::int64_t now);
    void remove(const std::string &address);
    // Those not yet used or expired, by address.
    std::vector<Invitation> pending(std::int64_t now);

private:
    SqlDatabase &m_db;
};
