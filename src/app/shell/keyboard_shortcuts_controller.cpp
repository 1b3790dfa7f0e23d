/*
 * Carries out the shortcuts that concern the whole window and supplies the text of their help
 * sheet. The actions go through the shared services, to the navigator for the editor and to the
 * master password notifier for the lock, and both close the sheet first. The only state kept here
 * is whether the sheet is shown.
 */
#include "app/shell/keyboard_shortcuts_controller.h"

#include "app/shell/navigator.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"

namespace {

QVariantMap shortcut(const QString &keys, const QString &action)
{
    return {{QStringLiteral("keys"), keys}, {QStringLiteral("action"), action}};
}

} // namespace

KeyboardShortcutsController::KeyboardShortcutsController(QObject *parent)
    : KeyboardShortcutsController(AppServices::current(), parent)
{ }

KeyboardShortcutsController::KeyboardShortcutsController(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{ }

QVariantList KeyboardShortcutsController::sheet()
{
    // This is display text only: nothing here binds a key, so an edit changes what the sheet says
    // and not what a key does.
    return {
        shortcut(QStringLiteral("Ctrl+N"), QStringLiteral("Nuova password")),
        shortcut(QStringLiteral("Ctrl+F"), QStringLiteral("Cerca fra le password")),
        shortcut(QStringLiteral("Esc"), QStringLiteral("Svuota la ricerca; chiude i dettagli o l'editor")),
        shortcut(QStringLiteral("Frecce, Invio"), QStringLiteral("Sceglie una voce della lista e la apre")),
        shortcut(QStringLiteral("Ctrl+C"), QStringLiteral("Copia la password della voce scelta")),
        shortcut(QStringLiteral("Ctrl+B"), QStringLiteral("Copia lo username della voce scelta")),
        shortcut(QStringLiteral("Canc"), QStringLiteral("Sposta nel cestino la voce scelta")),
        shortcut(QStringLiteral("Ctrl+S, Ctrl+Invio"), QStringLiteral("Salva nell'editor")),
        shortcut(QStringLiteral("Ctrl+L"), QStringLiteral("Blocca ora")),
        shortcut(QStringLiteral("Ctrl+/, F1"), QStringLiteral("Mostra questi tasti rapidi")),
    };
}

bool KeyboardShortcutsController::canAddEntry() const
{
    // An unlocked vault is not enough: with no salt the answer is still no.
    return m_services.masterPassword->unlocked() && m_services.salt->hasSalt() && !m_services.navigator->dialogShown();
}

void KeyboardShortcutsController::newEntry()
{
    // Checked again here because QML can call this method directly.
    if (!canAddEntry())
        return;
    closeSheet();
    m_services.navigator->presentDialog(QStringLiteral("PasswordManagement"));
}

void KeyboardShortcutsController::lockNow()
{
    closeSheet();
    m_services.masterPassword->lockNow();
}

void KeyboardShortcutsController::toggleSheet()
{
    m_sheetShown = !m_sheetShown;
    emit sheetShownChanged();
}

void KeyboardShortcutsController::closeSheet()
{
    // The signal goes out only on a real change, so callers need not check whether the sheet is
    // open.
    if (m_sheetShown) {
        m_sheetShown = false;
        emit sheetShownChanged();
    }
}
