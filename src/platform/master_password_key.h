#pragma once

#include <QString>

// The secure-store key of a user's stored copy of the master password (the one biometric
// unlock reads): the app keeps it there, and every sign-out on this device, the app's or
// velandra-cli's, deletes it.
inline QString masterPasswordKeyFor(const QString &userId)
{
    return QStringLiteral("MASTER_PASSWORD_") + userId;
}
