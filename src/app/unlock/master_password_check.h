#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

class MasterPasswordNotifier;
class SupaBase;

// The master-password rule of a new vault: all four character classes, rated "Strong"
// or better.
bool meetsMasterPasswordRule(const QString &password);

// Checks a typed master password and, when it is right, unlocks with it. Gives none on
// success, or the message to show. The check value beside the salt decides; an account
// without one is checked against one stored field and gets its check value now; an
// account with neither (nothing chosen yet) takes a password that meets the rule and
// records its check value, so that from then on only that password opens it. The slow
// derivation runs on a worker, never on the caller's thread.
QCoro::Task<std::optional<QString>> verifyAndSaveMasterPassword(
    QString password, MasterPasswordNotifier &notifier, QByteArray salt, SupaBase &supaBase);
