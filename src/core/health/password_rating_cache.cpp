/*
 * Looks ratings up by row and stamp, computing on a miss, and sweeps in two steps: ratingOf marks
 * a slot used, dropUnused erases the unmarked ones.
 */
#include "core/health/password_rating_cache.h"

#include "core/generator/guessability.h"

StrengthRating PasswordRatingCache::ratingOf(const Passwords &entry)
{
    if (!entry.id || !entry.modificato || entry.pending) {
        ++m_computed;
        return guessability::passwordRating(entry.password);
    }
    const QString key = QString::number(*entry.id) + QLatin1Char('@') + *entry.modificato;
    auto found = m_slots.find(key);
    if (found == m_slots.end()) {
        ++m_computed;
        found = m_slots.insert(key, Slot {guessability::passwordRating(entry.password), true});
    }
    found->used = true;
    return found->rating;
}

void PasswordRatingCache::dropUnused()
{
    for (auto it = m_slots.begin(); it != m_slots.end();) {
        if (!it->used) {
            it = m_slots.erase(it);
        } else {
            // Clearing the mark starts the next round: a slot not rated again before the following
            // call goes then.
            it->used = false;
            ++it;
        }
    }
}
