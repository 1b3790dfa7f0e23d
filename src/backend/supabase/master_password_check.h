#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

class SupaBase;

// How a typed master password is judged before it opens the signed-in user's vault; the
// unlock screen, the compact popup and velandra-cli share it.

// The master-password rule of a new vault: all four character classes, rated "Strong"
// or better.
bool meetsMasterPasswordRule(const QString &password);

// Why a typed master password does not open the vault, with the message to show.
struct MasterPasswordRefusal
{
    enum Kind { Wrong, DamagedRecord, BelowRule };
    Kind kind;
    QString message;
};

// Checks a typed master password: none when it opens the vault, else why not. The check
// value beside the salt decides; an account without one is checked against one stored
// field and gets its check value now; an account with neither (nothing chosen yet) takes
// a password that meets the rule and records its check value, so that from then on only
// that password opens it. The slow derivation runs on a worker, never on the caller's
// thread, and its keys stay in the key cache for what follows. Backend failures pass.
QCoro::Task<std::optional<MasterPasswordRefusal>> checkMasterPassword(
    SupaBase &supaBase, QString password, QByteArray salt);
