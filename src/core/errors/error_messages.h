#pragma once

#include "core/errors/failure_info.h"

#include <QString>

// The Italian notices the screens show for a failure, chosen by the authentication
// error's code. A failure that is not an authentication error is a connection problem
// in every table but friendlyError.
namespace error_messages {

inline const QString kConnectionError = QStringLiteral("Errore di connessione. Controlla la rete e riprova.");
inline const QString kSignInFallback = QStringLiteral("Accesso non riuscito. Controlla email e password e riprova.");
// Said by every table when the backend refuses the publishable key, which only the
// installation's settings can mend.
inline const QString kApiKeyRefused
    = QStringLiteral("Il server non accetta la chiave pubblica di questa installazione di Velandra: controlla "
                     "VELANDRA_PUBLISHABLE_KEY in ~/.config/velandra/backend.conf o nell'ambiente.");
inline const QString kResetRequestFallback
    = QStringLiteral("Invio non riuscito. Controlla l'indirizzo email e riprova.");

// Sign-in and reset request. Rate limits and a banned user have their own text; every
// other code (invalid credentials included) gives `fallback`.
QString authErrorMessage(const FailureInfo &failure, const QString &fallback = kSignInFallback);
// Sign-up.
QString registerErrorMessage(const FailureInfo &failure);
// The sign-up code check of the e-mail confirmation screen.
QString confirmationErrorMessage(const FailureInfo &failure);
// The recovery code check and the password change that follows it.
QString recoveryErrorMessage(const FailureInfo &failure);
// A failure's text as a screen shows it: without its first "Exception: ", which is the
// backend layer's marker and no Italian a user should read.
QString shownFailureText(QString failureText);
// Settings actions: authentication codes by table, any other failure by its own text
// with the first "Exception: " taken out.
QString friendlyError(const FailureInfo &failure);

} // namespace error_messages
