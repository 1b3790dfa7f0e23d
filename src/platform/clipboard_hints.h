#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Extra formats put beside a copied secret so that clipboard history, cloud clipboard
// and clipboard managers leave it alone.
struct ClipboardHint
{
    QString mimeType;
    QByteArray data;

    bool operator==(const ClipboardHint &) const = default;
};

// KDE's password-manager hint, honoured by Klipper and other X11/Wayland managers.
QList<ClipboardHint> linuxSecretHints();
// The formats Windows' clipboard history, cloud clipboard and viewers look for, as Qt's
// custom Windows clipboard formats.
QList<ClipboardHint> windowsSecretHints();
// The hints of the platform this build runs on.
QList<ClipboardHint> platformSecretHints();
