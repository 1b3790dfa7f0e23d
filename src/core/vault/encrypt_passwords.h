#pragma once

#include "core/vault/passwords.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The stored form of plain entries: provider, username, password, notes and category
// encrypted in that order as current "v3" field texts, each with its own fresh IV, then
// the extra document (none when the entry has nothing beyond the five); no id, no creato,
// no trash time. A list shares one cipher, so its keys are looked up and scheduled once.
// The 600000-iteration keys come from the shared cache (derived on this thread on a
// miss), so a list may be encrypted on a worker.
Passwords encryptPassword(const Passwords &plain, const QString &masterPassword, const QByteArray &salt);
QList<Passwords> encryptPasswords(const QList<Passwords> &plain, const QString &masterPassword, const QByteArray &salt);
