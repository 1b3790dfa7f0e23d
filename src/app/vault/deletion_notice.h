#pragma once

#include <QString>

// "Eliminazione non riuscita: {reason}", the reason being the failure's text with its first
// "Exception: " taken out.
QString deletionFailedNotice(QString failureText);

// The confirmation's question before an entry goes to the trash, naming it: "Spostare la
// password di «Posta» nel cestino? …"
QString deletionQuestion(const QString &provider);
