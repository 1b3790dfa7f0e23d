/*
 * Builds the failed deletion's message: "Exception: timeout" gives "Eliminazione non riuscita:
 * timeout", and a text without the prefix is kept whole.
 */
#include "app/vault/deletion_notice.h"

QString deletionFailedNotice(QString failureText)
{
    static const QString prefix = QStringLiteral("Exception: ");
    if (const qsizetype at = failureText.indexOf(prefix); at >= 0)
        failureText.remove(at, prefix.size());
    return QStringLiteral("Eliminazione non riuscita: ") + failureText;
}
