#pragma once

#include "app/state/saved_accounts_notifier.h"
#include "app/state/saved_accounts_storage.h"
#include "signed_in_device.h"

// The device with the accounts it remembers in the real keyring, as the account sheet,
// sign-out and deletion see them.
struct DeviceWithSavedAccounts : SignedInDevice
{
    explicit DeviceWithSavedAccounts(const QUrl &through = {})
        : SignedInDevice(through)
    {
        reloadSavedAccounts();
    }

    std::unique_ptr<SavedAccountsNotifier> savedAccounts;

    // Reads the stored list anew, as the next start of the application does.
    void reloadSavedAccounts()
    {
        savedAccounts = std::make_unique<SavedAccountsNotifier>(
            account.client, std::make_unique<SavedAccountsStorage>(createStorageService()));
    }

    AppServices services()
    {
        AppServices services = SignedInDevice::services();
        services.savedAccounts = savedAccounts.get();
        return services;
    }
};
