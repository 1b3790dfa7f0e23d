/*
 * Picks the text an account is shown by, trying the metadata keys in order before the e-mail.
 */
#include "core/accounts/display_name.h"

QString displayNameFor(const QJsonObject &userMetadata, const QString &email)
{
    for (const char *key : {"displayName", "full_name", "name"}) {
        const QJsonValue value = userMetadata.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            continue;
        if (value.isString() && !value.toString().trimmed().isEmpty())
            return value.toString();
        // The first present key decides, whatever it holds: a "displayName" of 5 gives the e-mail
        // even beside a good "name".
        break;
    }
    return email.isEmpty() ? QStringLiteral("Utente") : email;
}
