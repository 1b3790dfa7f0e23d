/*
 * Completes a key change that has already been switched, for a client that holds the current
 * password. The shorter overload reads the key columns through KeyChangeStore and passes them on;
 * the longer one returns early when there is nothing to complete, otherwise derives the keys and
 * hands them to MasterPasswordChange::finish.
 */
#include "backend/supabase/key_change_completion.h"

#include "core/crypto/encryption_helper.h"
#include "core/crypto/field_text.h"

#include <QCoroFuture>

QCoro::Task<std::optional<MasterPasswordChange::Finished>> finishSwitchedChange(BackendClient &client,
    KeyChangeStore::KeyState state, QString password, QByteArray salt, KeyChangeSweep when,
    MasterPasswordChange::Progress progress, MasterPasswordChange::Checkpoint checkpoint)
{
    // Only an account that has changed its password holds the keys before the change,
    // and only its rows can be under them.
    if (state.salt != salt || !state.previous)
        co_return std::nullopt;
    // Asked before the keys are derived, so an IfStaged call with nothing staged costs neither the
    // derivation nor a read of the vault.
    if (when == KeyChangeSweep::IfStaged && !co_await KeyChangeStore(client).hasStagedRows())
        co_return std::nullopt;
    QFuture<void> warming = EncryptionHelper::warmUpKeys(password, salt);
    co_await warming;
    co_return co_await MasterPasswordChange::finish(client,
        EncryptionHelper::keysFor(password, salt, FieldFormat::currentIterations), salt, state.previous,
        std::move(progress), std::move(checkpoint));
}

QCoro::Task<std::optional<MasterPasswordChange::Finished>> finishSwitchedChange(BackendClient &client, QString password,
    QByteArray salt, KeyChangeSweep when, MasterPasswordChange::Progress progress)
{
    KeyChangeStore::KeyState state = co_await KeyChangeStore(client).keyState();
    co_return co_await finishSwitchedChange(
        client, std::move(state), std::move(password), std::move(salt), when, std::move(progress));
}
