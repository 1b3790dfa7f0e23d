#pragma once

#include "core/browser/origin_match.h"
#include "core/vault/passwords.h"

#include <QList>

// The entries a page may be offered: those with an address of the page's own host first,
// then those of another host of its site; alphabetical by name within each. Entries
// without an address never appear.
struct LoginCandidate
{
    Passwords entry;
    originmatch::Match match = originmatch::Match::None;
};

QList<LoginCandidate> loginCandidates(const originmatch::Origin &page, const QList<Passwords> &entries);
