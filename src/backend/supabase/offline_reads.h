#pragma once

#include "backend/client/live_rows.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

class BackendClient;
class LocalVaultCopy;
class NetworkException;

// How the reads of the vault and of the preferences row meet this device's copy of them:
// what the backend answers is kept in the copy; when the backend does not answer at all
// (never when it refuses), the copy answers instead and the client is marked offline.
namespace offline_reads {

// The backend answered with the whole current list of `uid`'s rows.
void keepRows(BackendClient &client, const QString &uid, const QJsonArray &rows);
void keepRows(BackendClient &client, const QString &uid, const QList<QJsonObject> &rows);
// The backend answered with `uid`'s preferences row.
void keepPreferences(BackendClient &client, const QString &uid, const QJsonObject &row);

// The keeper of a live list that puts every row the backend delivers into the copy: the
// vault's rows, or the preferences row. `fromBackend` is false while the list's last fetch
// was answered by the copy itself.
class CopyKeeper final : public LiveRows::Keeper
{
public:
    enum Kind { Rows, Preferences };

    CopyKeeper(BackendClient &client, QString uid, Kind kind, std::shared_ptr<bool> fromBackend);

    void replaceAll(const QJsonArray &rows, const QString &primaryKey) override;
    void put(const QJsonValue &key, const QJsonObject &row) override;
    void remove(const QJsonValue &key) override;

private:
    BackendClient &m_client;
    QString m_uid;
    Kind m_kind;
    std::shared_ptr<bool> m_fromBackend;
};

// The copy to answer from instead, for a request the backend did not answer; rethrows the
// failure, saying that there is no copy yet, when this device has none for `uid`.
std::shared_ptr<LocalVaultCopy> copyInstead(BackendClient &client, const QString &uid, const NetworkException &failure);

// The copy's rows and preferences row in the shape the backend answers with.
QJsonArray rowsOf(const LocalVaultCopy &copy);
QJsonArray preferencesOf(const LocalVaultCopy &copy);

} // namespace offline_reads
