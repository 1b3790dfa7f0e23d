#pragma once

#include "core/vault/passwords.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

class CliBackend;
struct Invocation;

// The master password and salt of an opened vault, wiped when the command ends.
struct UnlockedVault
{
    QString masterPassword;
    QByteArray salt;
    bool fromAgent = false; // handed over by the agent of unlock --keep-unlocked

    UnlockedVault() = default;
    UnlockedVault(UnlockedVault &&) = default;
    UnlockedVault &operator=(UnlockedVault &&) = default;
    ~UnlockedVault();
};

// Reads the master password (from the terminal without echo, or with --password-stdin
// from the first line of standard input) and checks it against the signed-in user's vault
// as the unlock screen does, so the keys are derived once for the whole command. Throws
// CliFailure (Locked) for a wrong password or when there is no way to ask for one.
QCoro::Task<UnlockedVault> unlockVault(CliBackend &backend, const Invocation &invocation);

// Every entry of the vault, decrypted.
QCoro::Task<QList<Passwords>> decryptedEntries(CliBackend &backend, const UnlockedVault &vault);
