#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

class BackendClient;
class BiometricService;
class MasterPasswordNotifier;

// The two ways an unlock panel opens the vault, shared by the unlock screen and the
// compact popup.

// Checks the typed password against the signed-in user's vault and unlocks with it when
// it is right (verifyAndSaveMasterPassword); none on success, or the message to show.
QCoro::Task<std::optional<QString>> verifyTypedMasterPassword(
    BackendClient &backend, MasterPasswordNotifier &notifier, QString password, QByteArray salt);

// The biometric prompt, then the stored copy of the password. A refused or cancelled
// prompt leaves the vault locked and says nothing; so does a failure of the prompt or of
// the load, which goes to the debug log.
QCoro::Task<void> unlockWithStoredCopy(BiometricService &biometric, MasterPasswordNotifier &notifier);
