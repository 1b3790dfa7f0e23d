#pragma once

#include <QJSEngine>
#include <QStringList>

class AccountChangeGuard;
class AutostartNotifier;
class BackendClient;
class BiometricService;
class BreachCheckCache;
class BrowserPairings;
class BrowserPrompts;
class GeneratorSettingsStore;
class IconPreferencesNotifier;
class MasterPasswordNotifier;
class Navigator;
class Notices;
class QQmlEngine;
class SaltNotifier;
class Scheduler;
class SecretClipboard;
class StaleKeySweep;
class SavedAccountsNotifier;
class ThemeNotifier;
class ThemePalette;
class TimeoutPreferences;
class TrayWindowNotifier;
class UpdateFlow;

// The service context: every long-lived object a screen works with, made by start-up
// (AppShell) and published once. The one way to reach a shared object:
// - a controller's default constructor (the one QML calls) takes current(); its other
//   constructor takes an AppServices, which tests fill with what they made;
// - QML reaches an object here by type: the class is QML_SINGLETON and its create() is
//   `return AppServices::forQml(&AppServices::member);`.
// A null pointer is a service the process does not have: start-up refuses to run with any
// (missing()), and QML asking for one stops the process instead of building a second object.
struct AppServices
{
    BackendClient *backend = nullptr;
    Navigator *navigator = nullptr;
    Notices *notices = nullptr;
    ThemePalette *palette = nullptr;
    ThemeNotifier *theme = nullptr;
    MasterPasswordNotifier *masterPassword = nullptr;
    SaltNotifier *salt = nullptr;
    SavedAccountsNotifier *savedAccounts = nullptr;
    TrayWindowNotifier *trayWindow = nullptr;
    BreachCheckCache *breaches = nullptr;
    IconPreferencesNotifier *iconPreferences = nullptr;
    // The idle lock's limit and the clipboard's clear delay chosen on this device.
    TimeoutPreferences *timeouts = nullptr;
    AutostartNotifier *autostart = nullptr;
    BiometricService *biometric = nullptr;
    // Soft-locks and reloads the salt whenever the signed-in user changes; every session
    // gate reports each auth event to this one process-wide guard.
    AccountChangeGuard *accountChange = nullptr;
    // Copies secrets and clears them from the clipboard later (copyWithAutoClear).
    SecretClipboard *clipboard = nullptr;
    // The event loop's timers for the screens' short waits (copy feedback); tests hand in
    // a scheduler whose time they move themselves.
    Scheduler *timers = nullptr;
    // Offers and installs newer releases: the start-up check and the update dialogs.
    UpdateFlow *updates = nullptr;
    // What the browser extension asks the user (pairing, which login to fill, saving one),
    // and the browsers paired with this device.
    BrowserPrompts *browserPrompts = nullptr;
    BrowserPairings *browserPairings = nullptr;
    // Re-encrypts rows a screen cannot open that were written under the keys before the
    // last change of the master password (null: the screens call such rows unreadable).
    StaleKeySweep *keySweep = nullptr;
    // The generator page's last settings on this device.
    GeneratorSettingsStore *generatorSettings = nullptr;

    // The names of the services left null.
    QStringList missing() const;

    // The services last published; all null before that.
    static const AppServices &current();
    static void publish(const AppServices &services);

    // The create() of a QML singleton: the published object, left owned by C++.
    template<typename T> static T *forQml(T *AppServices::*member)
    {
        T *object = current().*member;
        if (!object)
            failMissing(T::staticMetaObject.className());
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return object;
    }

private:
    [[noreturn]] static void failMissing(const char *type);
};
