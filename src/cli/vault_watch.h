#pragma once

#include "core/vault/passwords.h"

#include <QCoroTask>

#include <functional>

class CliBackend;
struct UnlockedVault;

// Follows the vault over the live row stream the app's screens use, handing each new list
// (decrypted, only changed rows decrypted again) to `show`, until the process is asked
// to stop.
QCoro::Task<> watchVault(
    CliBackend &backend, const UnlockedVault &vault, std::function<void(const QList<Passwords> &)> show);
