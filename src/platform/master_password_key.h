#pragma once

#include <QString>

// The secure-store keys of a user's copies of the master password: the stored copy (the
// one biometric unlock reads) and the new password of a change this device started and has
// not completed. The app keeps them there, and every sign-out on this device, the app's or
// velandra-cli's, deletes both.
inline QString masterPasswordKeyFor(const QString &userId)
{
    return QStringLiteral("MASTER_PASSWORD_") + userId;
}

inline QString pendingMasterPasswordKeyFor(const QString &userId)
{
    return QStringLiteral("MASTER_PASSWORD_PENDING_") + userId;
}
