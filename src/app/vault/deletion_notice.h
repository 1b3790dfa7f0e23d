#pragma once

#include <QString>

// "Eliminazione non riuscita: {reason}", the reason being the failure's text with its first
// "Exception: " taken out.
QString deletionFailedNotice(QString failureText);
