#pragma once

#include <QString>

// Puts `text` on the clipboard as the app's copy buttons do (marked for clipboard managers
// to skip) and stays until the app's 30-second clear has run, or until the process is
// asked to stop, clearing it then. The clipboard of X11 and Wayland lives in the process
// that copied, so this one has to stay. `field` names what was copied in the notice.
void copyAndWait(const QString &text, const QString &field);

// Whether this process can reach a display to copy to (checked before the GUI starts,
// which would end the process on a display it cannot open).
bool displayReachable();
