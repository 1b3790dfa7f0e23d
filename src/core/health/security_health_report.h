#pragma once

#include "core/vault/passwords.h"

class PasswordRatingCache;

#include <QDateTime>
#include <QList>

// The vault's local health findings: weak, shared and old passwords. Built afresh from
// the decrypted list on every redraw; nothing is stored.
struct SecurityHealthReport
{
    QList<Passwords> entries; // every entry analysed, in input order
    QList<Passwords> weakPasswords;
    QList<QList<Passwords>> reusedGroups;
    QList<Passwords> oldPasswords;
    // Entries with a one-time-code secret: a second factor is there (no rule of the score).
    QList<Passwords> twoFactorEntries;

    qsizetype totalCount() const { return entries.size(); }
    // Entries that share their password with at least one other, each counted once.
    qsizetype reusedCount() const;
    // No weak, shared or old password; says nothing about breaches.
    bool isClean() const { return weakPasswords.isEmpty() && reusedGroups.isEmpty() && oldPasswords.isEmpty(); }
};

// How long an entry may go unchanged before it counts as old: 365 × 24 hours.
inline constexpr qint64 kOldPasswordAgeMicros = 365LL * 24 * 3600 * 1000000;

// Entries rated below "Strong" (an empty password too), in input order. With a cache, only
// the entries it has not rated yet are estimated, and it forgets the rows no longer there.
QList<Passwords> findWeakPasswords(const QList<Passwords> &entries, PasswordRatingCache *ratings = nullptr);

// Groups of two or more entries with exactly the same non-empty password (case-sensitive,
// untrimmed), in order of first appearance; each group in input order.
QList<QList<Passwords>> findReusedPasswords(const QList<Passwords> &entries);

// Entries created strictly before `now` minus 365 days. A missing or unreadable `creato`
// is never old; offsets are honoured, instants are compared.
QList<Passwords> findOldPasswords(const QList<Passwords> &entries, const QDateTime &now = QDateTime::currentDateTime());

// The entry holds a one-time-code secret.
bool hasTwoFactor(const Passwords &entry);

SecurityHealthReport buildSecurityHealthReport(const QList<Passwords> &entries,
    const QDateTime &now = QDateTime::currentDateTime(), PasswordRatingCache *ratings = nullptr);
