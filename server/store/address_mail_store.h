#pragma once

#include "store/records.h"
#include "store/sql_database.h"

#include <cstdint>
#include <string>

// When a code mail last went to an address, for every address asked about, whether it has
// an account or not: the interval between two mails then answers alike for both, and
// cannot tell which addresses have accounts.
class AddressMailStore
{
public:
    explicit AddressMailStore(SqlDatabase &db);

    struct Turn
    {
        bool granted = false;
        std::int64_t lastSentAt = 0; // of the mail that came before, when not granted
    };
    // Takes the address's turn for a mail of this purpose when the last one went out at
    // least `intervalMicros` ago. Forgets turns older than the interval, so what it holds
    // is bounded by the requests of one interval.
    Turn takeTurn(const std::string &address, CodePurpose purpose, std::int64_t intervalMicros, std::int64_t now);

private:
    SqlDatabase &m_db;
};
