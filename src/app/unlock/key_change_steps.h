#pragma once

#include "backend/supabase/master_password_change.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

class BackendClient;
class MasterPasswordNotifier;
class SaltNotifier;

// Where the steps of a master-password change reach the device: the backend, the
// unlocked password and its secure-store copies, and the salt the screens use.
struct KeyChangeDevice
{
    BackendClient &backend;
    MasterPasswordNotifier &notifier;
    SaltNotifier &salt;
    MasterPasswordChange::Progress progress;
    MasterPasswordChange::Checkpoint checkpoint;
};

// Changes the master password of the unlocked vault from `current` to `next` (both
// already checked by the caller). Throws BackendException with the message to show. Until
// the switch a failure leaves the vault opening with `current` (after a crash or a lost
// connection the change is taken up again at the next unlock on this device); from the
// switch on the device holds `next`, and the stored copy for biometric unlock is `next`.
QCoro::Task<MasterPasswordChange::Finished> changeMasterPassword(KeyChangeDevice device, QString current, QString next);

// After an unlock: completes what an interrupted change left. A change this device started
// (it still holds the new password) is run to its end, and the device then holds the new
// password; a change switched to but not finished is finished with the keys just unlocked.
// True when it changed which password the device holds. Never throws: a failure is logged
// and taken up again at the next unlock.
QCoro::Task<bool> completeInterruptedChange(KeyChangeDevice device);
