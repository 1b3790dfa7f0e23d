#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class MasterPasswordNotifier;

// The master-password rule of a new vault: all four character classes, rated "Strong"
// or better.
bool meetsMasterPasswordRule(const QString &password);

// One encrypted field of the user's vault, or none for an empty vault (SupaBase's
// anyEncryptedField, passed in so the compact popup and the unlock screen share this).
using AnyEncryptedField = std::function<QCoro::Task<std::optional<QString>>()>;

// Checks a typed master password against one stored field (or, for an empty vault,
// against the rule) and, when it is right, unlocks with it. Gives none on success, or the
// message to show. The slow derivation runs on a worker, never on the caller's thread.
QCoro::Task<std::optional<QString>> verifyAndSaveMasterPassword(
    QString password, MasterPasswordNotifier &notifier, QByteArray salt, AnyEncryptedField anyEncryptedField);
