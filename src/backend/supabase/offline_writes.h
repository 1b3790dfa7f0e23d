#pragma once

#include "backend/offline/pending_change.h"

#include <QJsonObject>
#include <QString>

#include <optional>

class BackendClient;

// How the changes of the vault meet this device's copy: a change the backend did not
// answer (never one it refused) waits in the copy's outbox and shows at once on every list;
// while changes wait, a new one queues behind them, so they reach the backend in order.
namespace offline_writes {

// Changes of `uid` wait to be sent.
bool waiting(BackendClient &client, const QString &uid);
// Queues `change` for `uid` and tells the lists; false when this device keeps no copy of
// that user's vault to queue it in.
bool queue(BackendClient &client, const QString &uid, PendingChange change);
// The row `id` as the lists show it now (the outbox applied): the base of an edit.
QJsonObject shownRow(BackendClient &client, const QString &uid, qint64 id);

} // namespace offline_writes
