#pragma once

#include "backend/supabase/key_change_store.h"
#include "core/vault/key_change_records.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class BackendClient;
class DerivedKeys;

// The steps of changing the master password, each safe to stop after at any point: until
// the switch the vault opens with the old password (its rows and check value are left as
// they were, the re-encrypted copies wait in a table of their own), the switch replaces
// salt and check value in one conditional write, and afterwards the copies are moved into
// the rows, so the vault opens with the new password. The whole design is in
// docs/vault-format.md. The crypto of every batch runs on a worker.
class MasterPasswordChange
{
public:
    enum class Phase { Rewriting, Finishing };
    using Progress = std::function<void(Phase phase, qsizetype done, qsizetype total)>;
    // Called at each named point of the change; a test throws from it to stop the change
    // there as a crash would.
    using Checkpoint = std::function<void(const char *point)>;

    explicit MasterPasswordChange(BackendClient &client);

    void setProgress(Progress progress) { m_progress = std::move(progress); }
    void setCheckpoint(Checkpoint checkpoint) { m_checkpoint = std::move(checkpoint); }

    // A new salt and the new password's keys (derived on a worker), recorded as the change
    // in progress while the row still holds `currentSalt`.
    QCoro::Task<PendingKeyChange> begin(QByteArray currentSalt, QString next);
    // Takes up a change recorded earlier with the new password: false when `next` is not
    // the password of `pending`.
    QCoro::Task<bool> adopt(PendingKeyChange pending, QString next);

    // Copies every row re-encrypted under the new keys into the staging table, again and
    // again until no row has changed since its copy was made (another device writing).
    QCoro::Task<void> stage(QString current, QByteArray currentSalt);
    // The switch; false when the row no longer holds this change in progress.
    QCoro::Task<bool> switchOver(QString current, QByteArray currentSalt);

    struct Finished
    {
        qsizetype moved = 0; // rows that took their staged copy
        qsizetype rewritten = 0; // rows written under the old keys after their copy was made
        qsizetype failed = 0; // rows that neither key opens (left as they were)
    };
    // Moves the staged copies into the rows, re-encrypts rows written under the keys before
    // the switch, and clears the staging table. Runs after the switch, also on another
    // device or at a later unlock, with the keys of the current password and salt.
    static QCoro::Task<Finished> finish(BackendClient &client, std::shared_ptr<const DerivedKeys> keys, QByteArray salt,
        std::optional<QString> previous, Progress progress, Checkpoint checkpoint = {});

    const PendingKeyChange &pending() const { return m_pending; }
    const std::shared_ptr<const DerivedKeys> &nextKeys() const { return m_nextKeys; }
    // The old keys sealed under the new ones, as the switch stored them.
    const QString &previous() const { return m_previous; }

private:
    void reach(const char *point) const;

    BackendClient &m_client;
    KeyChangeStore m_store;
    Progress m_progress;
    Checkpoint m_checkpoint;
    PendingKeyChange m_pending;
    std::shared_ptr<const DerivedKeys> m_nextKeys;
    QString m_previous;
};
