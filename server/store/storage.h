#pragma once

#include "store/address_mail_store.h"
#include "store/code_guess_store.h"
#include "store/code_store.h"
#include "store/invitation_store.h"
#include "store/records.h"
#include "store/row_change.h"
#include "store/row_store.h"
#include "store/session_store.h"
#include "store/sql_database.h"
#include "store/user_store.h"

#include <memory>

// Everything the server keeps, one resource at a time, each written once over an engine's
// SqlDatabase (SQLite or PostgreSQL). Expected outcomes (not found, a lost race) are return
// values; a constraint violation is a StorageConstraintError; anything else (disk,
// corruption) is another exception.

class Storage
{
public:
    explicit Storage(std::unique_ptr<SqlDatabase> database);
    virtual ~Storage() = default;
    Storage(const Storage &) = delete;
    Storage &operator=(const Storage &) = delete;

    // Where committed row changes go (set once, before serving). An engine shared by
    // several server processes reports the changes every one of them commits.
    // SQLite calls the listener with the storage held (so changes come in commit order):
    // it must only queue the change, never send or wait.
    void setChangeListener(RowChangeListener listener) { m_database->setChangeListener(std::move(listener)); }
    // Who is told when sign-in sessions end, here or (on a shared engine) in another process.
    void setSessionEndListener(SessionEndListener listener) { m_database->setSessionEndListener(std::move(listener)); }

private:
    std::unique_ptr<SqlDatabase> m_database; // first: the resources below use it

public:
    RowStore rows;
    UserStore users;
    CodeStore codes;
    CodeGuessStore codeGuesses;
    AddressMailStore addressMails;
    InvitationStore invitations;
    SessionStore sessions;
};
