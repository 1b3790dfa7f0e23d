#pragma once

#include <QJsonObject>
#include <QString>

// The name an account is shown by: the first of the user metadata's "displayName",
// "full_name", "name" that is present (a JSON null counts as absent); if that value is a
// text that is not blank, the text as it is; otherwise the e-mail, or "Utente" when the
// user has no e-mail. A blank "displayName" therefore gives the e-mail even when
// "full_name" is set.
QString displayNameFor(const QJsonObject &userMetadata, const QString &email);
