#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// What the app's offline line and velandra-cli say while the vault shown is the device's
// copy, in the same words.
namespace offline_text {

// "Offline — ultima sincronizzazione oggi alle 12:31" (ieri alle …, il 3 gennaio 2027 alle …)
// for a copy last received at `lastSync`, told at `now`.
QString lastSyncLine(const std::optional<QDateTime> &lastSync, const QDateTime &now);

// "2 modifiche non ancora inviate sono state eliminate da questo dispositivo.": what a
// sign-out the user chose dropped from the outbox (`count` > 0).
QString droppedAtSignOutLine(qsizetype count);

} // namespace offline_text
