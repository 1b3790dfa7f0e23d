#pragma once

#include "store/storage.h"

#include <string>

// The engine for deployments that outgrow one machine: several server processes share
// one PostgreSQL database. Requests draw connections from a small pool; one more
// connection LISTENs for committed row changes, whichever process made them, and hands
// them to the change listener in commit order.
class PostgresStorage final : public Storage
{
public:
    PostgresStorage(std::string url, unsigned poolSize);
};
