#pragma once

#include "core/vault/passwords.h"

#include <QList>

// Entries grouped by exactly equal password text (case-sensitive, untrimmed), groups in
// order of first appearance, each group in input order. Empty passwords are left out.
QList<QList<Passwords>> groupByPassword(const QList<Passwords> &entries);
