#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

class BackendClient;

// The backend side of a change of the master password (docs/vault-format.md): the key
// columns of the preferences row, the stored rows as they are, and the staging table
// `rekey_rows` that holds rows re-encrypted under the new keys until the switch. Every
// request is filtered on the signed-in user's id; every write that must not overwrite
// another device's newer value is conditional on the value it read.
class KeyChangeStore
{
public:
    explicit KeyChangeStore(BackendClient &client);

    struct KeyState
    {
        QByteArray salt; // empty when the row has none
        std::optional<QString> verifier;
        std::optional<QString> pending; // preferencies.rekey
        std::optional<QString> previous;
    };
    // The preferences row's key columns in one request. Throws when the user has no row.
    QCoro::Task<KeyState> keyState();

    // Records `pending` while the row still holds `salt`, replacing an older pending
    // change; false when the salt has changed meanwhile.
    QCoro::Task<bool> begin(QByteArray salt, QString pending);
    // The one switch: the new salt and check value, the old keys sealed under the new ones,
    // and no pending change, while the row still holds `oldSalt` and `pending`. False when
    // it no longer does (another device switched or started another change).
    QCoro::Task<bool> switchOver(
        QByteArray oldSalt, QString pending, QByteArray newSalt, QString verifier, QString previous);
    // Drops `pending` if the row still holds it.
    QCoro::Task<> abandon(QString pending);

    // The user's `passwords` rows as stored, every column.
    QCoro::Task<QJsonArray> storedRows();
    // The staged copies made for `salt`: objects with entry, source and fields.
    QCoro::Task<QJsonArray> stagedRows(QByteArray salt);
    // Stores staged copies ({entry, source, fields}) for `salt`, each request all or nothing.
    QCoro::Task<> stage(QByteArray salt, QJsonArray staged);
    // Writes `values` into the stored row `row` unless the row changed since it was read
    // (its password text, and its change time when it has one); false when it had.
    QCoro::Task<bool> rewrite(QJsonObject row, QJsonObject values);
    // Whether any staged copy is left (a change switched to but not finished).
    QCoro::Task<bool> hasStagedRows();
    QCoro::Task<> clearStagedRows();

    // Rows per staging request: well under the server's bound on one insert.
    static constexpr int stageBatch = 500;

private:
    QString currentUserId() const;

    BackendClient &m_client;
};
