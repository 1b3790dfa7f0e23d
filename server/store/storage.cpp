/*
 * Builds the stores over one owned database; users also takes rows, so rows is declared before it.
 */
#include "store/storage.h"

Storage::Storage(std::unique_ptr<SqlDatabase> database)
    : m_database(std::move(database))
    , rows(*m_database)
    , users(*m_database, rows)
    , codes(*m_database)
    , codeGuesses(*m_database)
    , addressMails(*m_database)
    , invitations(*m_database)
    , sessions(*m_database)
{ }
