/*
 * Builds the Italian texts for deleting an entry: the question before it goes to the trash and the
 * notice after a failure.
 */
#include "app/vault/deletion_notice.h"

#include "core/errors/error_messages.h"

QString deletionFailedNotice(QString failureText)
{
    return QStringLiteral("Eliminazione non riuscita: ") + error_messages::shownFailureText(std::move(failureText));
}

QString deletionQuestion(const QString &provider)
{
    return QStringLiteral("Spostare la password di «%1» nel cestino? Potrai ripristinarla dal cestino entro 30 giorni.")
        .arg(provider);
}
