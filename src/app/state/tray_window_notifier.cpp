/*
 * Stores the flag before signalling, so handlers read the new value.
 */
#include "app/state/tray_window_notifier.h"

void TrayWindowNotifier::setInTray(bool inTray)
{
    if (m_inTray == inTray)
        return;
    m_inTray = inTray;
    emit inTrayChanged();
}
