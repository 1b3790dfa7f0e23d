#pragma once

#include "core/vault/passwords.h"

#include <QList>

// Entries grouped by exactly equal password text (case-sensitive, untrimmed), groups in
// order of first appearance, each group in input order. Empty passwords are left out, and
// so are groups smaller than `minimumSize`.
QList<QList<Passwords>> groupByPassword(const QList<Passwords> &entries, qsizetype minimumSize = 1);
