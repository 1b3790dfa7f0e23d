#include "app/unlock/key_change_steps.h"

#include "app/shell/failure_log.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "backend/client/backend_exceptions.h"
#include "backend/supabase/key_change_completion.h"
#include "backend/supabase/supa_base.h"

using namespace Qt::StringLiterals;

namespace {

// From the recorded change to its end: the copies, the switch, the audit line, moving the
// copies in, and the new password held and stored.
QCoro::Task<MasterPasswordChange::Finished> runToEnd(
    KeyChangeDevice &device, MasterPasswordChange &change, QString current, QByteArray salt, QString next)
{
    MasterPasswordStorage &storage = device.notifier.storage();
    co_await change.stage(current, salt);
    device.salt.expectChangeTo(change.pending().salt);
    if (!co_await change.switchOver(current, salt)) {
        co_await storage.deletePendingMasterPassword();
        throw BackendException(u"La master password è stata appena cambiata da un altro dispositivo."_s);
    }
    co_await SupaBase(device.backend).logMasterPasswordChange();
    std::optional<MasterPasswordChange::Finished> finished;
    std::exception_ptr failure;
    try {
        finished = co_await MasterPasswordChange::finish(device.backend, change.nextKeys(), change.pending().salt,
            change.previous(), device.progress, device.checkpoint);
    } catch (const std::exception &) {
        // Switched: whatever happens now, the vault opens with the new password only, and
        // its next unlock finishes the rows.
        failure = std::current_exception();
    }
    co_await storage.deletePendingMasterPassword();
    // A vault that locked meanwhile (the idle lock) stays locked: only its stored copy for
    // biometric unlock, if it kept one, becomes the new password.
    if (device.notifier.unlocked())
        co_await device.notifier.setMasterPassword(next);
    else if (co_await storage.getMasterPassword())
        co_await storage.saveMasterPassword(next);
    co_await device.salt.reload();
    if (failure)
        std::rethrow_exception(failure);
    co_return *finished;
}

} // namespace

QCoro::Task<MasterPasswordChange::Finished> changeMasterPassword(KeyChangeDevice device, QString current, QString next)
{
    const std::optional<QByteArray> salt = device.salt.salt();
    if (!salt)
        throw BackendException(u"Sblocca il vault prima di cambiare la master password."_s);
    MasterPasswordStorage &storage = device.notifier.storage();
    MasterPasswordChange change(device.backend);
    change.setProgress(device.progress);
    change.setCheckpoint(device.checkpoint);
    // Kept before the change is recorded, so a crash from then on can be taken up again.
    co_await storage.savePendingMasterPassword(next);
    try {
        co_await change.begin(*salt, next);
    } catch (const std::exception &) {
        // Nothing was recorded (or only the record of a change nobody will finish).
        (void)storage.deletePendingMasterPassword();
        throw;
    }
    co_return co_await runToEnd(device, change, current, *salt, next);
}

QCoro::Task<bool> completeInterruptedChange(KeyChangeDevice device)
{
    const std::optional<QString> password = device.notifier.masterPassword();
    const std::optional<QByteArray> salt = device.salt.salt();
    if (!password || !salt)
        co_return false;
    try {
        KeyChangeStore store(device.backend);
        const KeyChangeStore::KeyState state = co_await store.keyState();
        if (state.salt != *salt)
            co_return false; // the salt moved on meanwhile: the session gate reloads it
        MasterPasswordStorage &storage = device.notifier.storage();
        if (state.pending) {
            const std::optional<PendingKeyChange> pending = PendingKeyChange::fromText(*state.pending);
            const std::optional<QString> next = co_await storage.getPendingMasterPassword();
            MasterPasswordChange change(device.backend);
            change.setProgress(device.progress);
            change.setCheckpoint(device.checkpoint);
            if (pending && next && co_await change.adopt(*pending, *next)) {
                co_await runToEnd(device, change, *password, *salt, *next);
                co_return true;
            }
        }
        // A new password kept here for a change that has switched without this device
        // hearing the answer.
        if (state.previous && !state.pending)
            co_await storage.deletePendingMasterPassword();
        co_await finishSwitchedChange(
            device.backend, state, *password, *salt, KeyChangeSweep::IfStaged, device.progress, device.checkpoint);
    } catch (const std::exception &error) {
        logFailure("Cambio della master password non completato", error);
    }
    co_return false;
}
