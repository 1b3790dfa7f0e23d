#pragma once

#include "backend/supabase/key_change_store.h"
#include "backend/supabase/master_password_change.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

class BackendClient;

// What any client that has just opened the vault with `password` and `salt` (checked
// against the check value) completes of a change of the master password, whoever started
// it: the staged copies of a change switched to but not finished are moved in, and rows
// written under the keys before the last change (by a client that had not learnt of it)
// are re-encrypted under the current ones. Shared by the app and velandra-cli.
enum class KeyChangeSweep {
    // Only when copies are staged: one small request when there is nothing to do.
    IfStaged,
    // Also when none are: every row is read, for a client that found rows it cannot open.
    Always,
};

// None when there was nothing to do: the account never changed its password, the salt
// is no longer `salt` (another change switched meanwhile), or (IfStaged) nothing is
// staged. Failures pass to the caller; what was not done is taken up again next time.
QCoro::Task<std::optional<MasterPasswordChange::Finished>> finishSwitchedChange(BackendClient &client,
    KeyChangeStore::KeyState state, QString password, QByteArray salt, KeyChangeSweep when,
    MasterPasswordChange::Progress progress = {}, MasterPasswordChange::Checkpoint checkpoint = {});
// The same, reading the key columns first.
QCoro::Task<std::optional<MasterPasswordChange::Finished>> finishSwitchedChange(BackendClient &client, QString password,
    QByteArray salt, KeyChangeSweep when, MasterPasswordChange::Progress progress = {});
