/*
 * Scores each entry against the page, drops those that do not match and sorts the rest.
 */
#include "login_candidates.h"

#include "entry_addresses.h"

#include <algorithm>

QList<LoginCandidate> loginCandidates(const originmatch::Origin &page, const QList<Passwords> &entries)
{
    QList<LoginCandidate> found;
    for (const Passwords &entry : entries) {
        const originmatch::Match match = originmatch::bestMatch(page, entryAddresses(entry));
        if (match != originmatch::Match::None)
            found.append({entry, match});
    }
    // Larger Match values come first, so the enum must give stronger matches higher values. Full
    // ties keep the order of the entries passed in.
    std::stable_sort(found.begin(), found.end(), [](const LoginCandidate &a, const LoginCandidate &b) {
        if (a.match != b.match)
            return a.match > b.match;
        return a.entry.provider.localeAwareCompare(b.entry.provider) < 0;
    });
    return found;
}
