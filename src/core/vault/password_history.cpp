/*
 * Moves passwords between an entry and its history.
 */
#include "core/vault/password_history.h"

namespace password_history {

Passwords withReplacedPassword(const Passwords &stored, Passwords edited, const QString &when)
{
    if (edited.password != stored.password)
        edited.extras.keepReplacedPassword(stored.password, when);
    return edited;
}

Passwords restored(const Passwords &entry, qsizetype index, const QString &when)
{
    if (index < 0 || index >= entry.extras.history.size())
        return entry;
    Passwords result = entry;
    // Taken out before the current password is added, so a full history loses nothing. Password a
    // with history [b, c] and index 1 gives c with [a, b].
    const QString previous = result.extras.history.takeAt(index).password;
    result.extras.keepReplacedPassword(result.password, when);
    result.password = previous;
    return result;
}

} // namespace password_history
