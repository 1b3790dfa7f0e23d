#pragma once

#include "core/generator/password_strength.h"
#include "core/vault/passwords.h"

#include <QHash>
#include <QString>

// The shown rating of each entry's password, kept between reports of one vault: the
// estimate costs about 12 µs a password, so a delivery that changed one entry of 10,000
// should estimate one. Keyed by the row's id and its last-change stamp (the backend sets
// it on every write), so no password, nor anything derived from one, is held here. An
// entry without both, or with a change not yet on the backend, is rated afresh each time.
class PasswordRatingCache
{
public:
    StrengthRating ratingOf(const Passwords &entry);
    // Forgets the entries not rated since the last call (deleted or changed ones), so the
    // cache holds no more than one vault's rows.
    void dropUnused();

    // How many ratings were computed rather than found (tests, benches).
    qsizetype computed() const { return m_computed; }
    qsizetype size() const { return m_slots.size(); }

private:
    struct Slot
    {
        StrengthRating rating;
        bool used;
    };
    QHash<QString, Slot> m_slots;
    qsizetype m_computed = 0;
};
