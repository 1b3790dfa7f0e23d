#pragma once

class AccountChangeGuard;
class BackendClient;
class BiometricService;
class MasterPasswordNotifier;
class Navigator;
class Notices;
class SaltNotifier;
class SavedAccountsNotifier;
class ThemeNotifier;
class TrayWindowNotifier;

// The long-lived services a screen works with. main fills one at start-up and publishes
// it; the controllers that QML creates take theirs from there, and tests hand their own
// to the controllers' other constructor. A pointer stays null for a service the process
// does not have (a tool that only draws pages).
struct AppServices
{
    BackendClient *backend = nullptr;
    Navigator *navigator = nullptr;
    Notices *notices = nullptr;
    MasterPasswordNotifier *masterPassword = nullptr;
    SaltNotifier *salt = nullptr;
    ThemeNotifier *theme = nullptr;
    TrayWindowNotifier *trayWindow = nullptr;
    SavedAccountsNotifier *savedAccounts = nullptr;
    BiometricService *biometric = nullptr;
    // Soft-locks and reloads the salt whenever the signed-in user changes; every session
    // gate reports each auth event to this one process-wide guard.
    AccountChangeGuard *accountChange = nullptr;

    // The services main published; an empty set before that.
    static const AppServices &current();
    static void publish(const AppServices &services);
};
