#pragma once

#include "../app/support/quick_window_driver.h"

#include <QQuickItem>
#include <QTest>

// Steps of the application's screens that more than one end-to-end journey takes.
namespace app_steps {

// The rows the vault list shows; -1 while no list is drawn (it hides itself once empty).
inline int rowsShown(const QuickWindowDriver &ui)
{
    QQuickItem *list = ui.window()->findChild<QQuickItem *>(QStringLiteral("passwordList"));
    return list ? list->property("count").toInt() : -1;
}

// The theme choice of a first use, confirmed until the home shows on this wide window.
// "Conferma" is pressed again while the page shows it ready: a press that lands while the
// gate draws the page anew is lost. Once the flag is cleared the gate shows the home at
// once, usually before the save's own answer. True once the vault list is drawn.
inline bool confirmThemeUntilHome(const QuickWindowDriver &ui, int *presses = nullptr)
{
    if (ui.item(QStringLiteral("passwordListDesktop")))
        return true;
    QQuickItem *button = ui.item(QStringLiteral("confirmThemeButton"));
    if (button && button->isEnabled()) {
        if (presses)
            ++*presses;
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(ui.window(), Qt::LeftButton, {}, centre.toPoint());
    }
    return false;
}

enum class MasterPasswordScreen { Create, Unlock };

// Waits for the master-password screen in the mode given, types into its field (and the
// confirmation when it creates one), then Return.
inline void submitMasterPassword(const QuickWindowDriver &ui, MasterPasswordScreen mode, const QString &master)
{
    QTRY_VERIFY_WITH_TIMEOUT(ui.item(QStringLiteral("masterPasswordButton")), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(ui.item(QStringLiteral("masterPasswordButton"))->property("text").toString(),
        mode == MasterPasswordScreen::Create ? QStringLiteral("Salva") : QStringLiteral("Sblocca"), 10000);
    // Creating asks for the confirmation once the empty vault is seen.
    if (mode == MasterPasswordScreen::Create)
        QTRY_VERIFY_WITH_TIMEOUT(ui.item(QStringLiteral("masterConfirmationField")), 10000);
    ui.fill(QStringLiteral("masterPasswordField"), master);
    if (mode == MasterPasswordScreen::Create) {
        QTest::keyClick(ui.window(), Qt::Key_Tab);
        ui.type(master);
    }
    QTest::keyClick(ui.window(), Qt::Key_Return);
}

} // namespace app_steps
