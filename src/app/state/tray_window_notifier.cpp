/*
 * Keeps the window and shortcut state that QML reads. The two flags notify only on a change, while
 * a shortcut report sets its three values first and then notifies every time.
 */
#include "app/state/tray_window_notifier.h"

void TrayWindowNotifier::setInTray(bool inTray)
{
    if (m_inTray == inTray)
        return;
    m_inTray = inTray;
    emit inTrayChanged();
}

void TrayWindowNotifier::setCompactShowing(bool showing)
{
    if (m_compactShowing == showing)
        return;
    m_compactShowing = showing;
    emit compactShowingChanged();
}

void TrayWindowNotifier::reportPopupShortcut(const QString &shortcut, bool claimed, const QString &problem)
{
    m_popupShortcut = shortcut;
    m_popupShortcutClaimed = claimed;
    m_popupShortcutProblem = problem;
    emit popupShortcutChanged();
}
