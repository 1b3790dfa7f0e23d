/*
 * Carries a change of the master password from a new salt to fully re-encrypted rows. An instance
 * runs begin or adopt, which set the pending record and the new keys, then stage, then switchOver;
 * both later steps rely on those members. The static finish needs no instance, only the current
 * keys and the sealed old ones, so it can run later or elsewhere. Row crypto goes to worker
 * threads in batches of kBatch, while requests, progress and checkpoints stay in the coroutines.
 */
#include "backend/supabase/master_password_change.h"

#include "backend/client/backend_exceptions.h"
#include "core/crypto/crypto_exceptions.h"
#include "core/crypto/derived_keys.h"
#include "core/crypto/encryption_helper.h"
#include "core/crypto/field_cipher.h"
#include "core/crypto/field_decryptor.h"
#include "core/crypto/field_text.h"
#include "core/crypto/master_password_verifier.h"
#include "core/crypto/pbkdf2.h"
#include "core/crypto/secure_memory.h"
#include "core/logging/log_categories.h"
#include "core/vault/row_rekey.h"

#include <QCoroFuture>
#include <QJsonDocument>
#include <QSet>
#include <QtConcurrent>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Rows re-encrypted per worker task and per progress step.
constexpr qsizetype kBatch = 250;

QCoro::Task<std::shared_ptr<const DerivedKeys>> deriveKeys(QString password, QByteArray salt)
{
    QByteArray bytes = co_await derivePbkdf2Sha256(password, salt, FieldFormat::currentIterations);
    auto keys = std::make_shared<const DerivedKeys>(bytes);
    wipeBytes(bytes);
    co_return keys;
}

// Whether `text` opens under the keys `cipher` holds (a MAC that matches).
bool opensUnder(FieldCipher &cipher, const QString &text)
{
    // Text that does not parse counts as not opening, the same as a wrong key, so callers can try
    // one key after another without handling exceptions.
    try {
        QByteArray plain = cipher.openBytes(FieldFormat::parse(text));
        wipeBytes(plain);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// The first encrypted text of a row, what tells under which keys it was written.
std::optional<QString> probeField(const QJsonObject &row)
{
    for (const QString &column : RowRekey::encryptedColumnsOf(row)) {
        if (const QJsonValue value = row.value(column); value.isString())
            return value.toString();
    }
    return std::nullopt;
}

// Joins row id and source into one lookup key: id 7 with source "ab" gives "7 ab". The number
// contains no space, so the first space always ends the id and two different pairs cannot give the
// same key. Because the source is part of it, a copy made from older content does not match the
// row as it is now.
QString entryKey(qint64 entry, const QString &source)
{
    return QString::number(entry) + u' ' + source;
}

struct StageBatch
{
    QJsonArray staged;
    std::optional<qint64> failedRow; // the row the current password does not open
};

// Runs on a worker thread, so it takes its inputs by value and builds its own decryptor and
// cipher. It stops at the first row that fails and reports its id; the caller then throws, and the
// copies already made in this batch are not stored.
StageBatch stageBatch(
    QList<QJsonObject> rows, QString current, QByteArray currentSalt, std::shared_ptr<const DerivedKeys> nextKeys)
{
    StageBatch result;
    FieldDecryptor from(current, currentSalt);
    FieldCipher to;
    to.useKeys(nextKeys);
    const RowRekey::OpenField open = [&from](const QString &text) { return from.decrypt(text); };
    for (const QJsonObject &row : rows) {
        try {
            const QJsonObject fields = RowRekey::rekeyed(row, open, to);
            // The re-encrypted columns are stored as compact JSON text, which usableCopy parses
            // again when the change is finished.
            result.staged.append(QJsonObject {{u"entry"_s, row.value("id"_L1)}, {u"source"_s, RowRekey::sourceOf(row)},
                {u"fields"_s, QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact))}});
        } catch (const std::exception &) {
            result.failedRow = row.value("id"_L1).toInteger();
            return result;
        }
    }
    return result;
}

// What finishing does with one row.
struct Rewrite
{
    QJsonObject row;
    QJsonObject values;
    // Selects the counter to raise once the write succeeds: moved for a staged copy, rewritten for
    // a row re-encrypted here.
    bool fromStaged = false;
};

struct FinishBatch
{
    QList<Rewrite> rewrites;
    qsizetype failed = 0;
};

// A staged copy is taken only when it is of the row as it is now and every field of it
// opens under the current keys: the staging table is outside data like any other.
std::optional<QJsonObject> usableCopy(const QJsonObject &row, const QString &fieldsText, FieldCipher &current)
{
    const QJsonDocument document = QJsonDocument::fromJson(fieldsText.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject fields = document.object();
    QJsonObject values;
    for (const QString &column : RowRekey::encryptedColumnsOf(row)) {
        const QJsonValue value = fields.value(column);
        // A string must open under the current keys and anything else must be an explicit null. A
        // column missing from the copy reads as undefined, which is not null, so an incomplete
        // copy is refused whole.
        if (value.isString() ? !opensUnder(current, value.toString()) : !value.isNull())
            return std::nullopt;
        values.insert(column, value);
    }
    return values;
}

// Decides for each row, in this order: take a usable staged copy, leave a row that already opens
// under the current keys, re-encrypt one that opens under the previous keys, or count it as
// failed. It only plans the writes; finish sends them.
FinishBatch finishBatch(QList<QJsonObject> rows, QHash<QString, QString> staged,
    std::shared_ptr<const DerivedKeys> keys, std::shared_ptr<const DerivedKeys> previousKeys)
{
    FinishBatch result;
    FieldCipher current;
    current.useKeys(keys);
    FieldCipher previous;
    if (previousKeys)
        previous.useKeys(previousKeys);
    const RowRekey::OpenField openPrevious
        = [&previous](const QString &text) { return previous.open(FieldFormat::parse(text)); };
    for (const QJsonObject &row : rows) {
        const auto copy = staged.constFind(entryKey(row.value("id"_L1).toInteger(), RowRekey::sourceOf(row)));
        if (copy != staged.constEnd()) {
            if (std::optional<QJsonObject> values = usableCopy(row, *copy, current)) {
                result.rewrites.append({row, *values, true});
                // When the copy is not usable, control goes on to the probe below, so a bad copy
                // does not by itself make the row fail.
                continue;
            }
        }
        const std::optional<QString> probe = probeField(row);
        // A row with no encrypted text has nothing to convert and is not a failure. Only the first
        // text is tried, which relies on a row's fields being written under the same keys.
        if (!probe || opensUnder(current, *probe))
            continue; // already under the current keys
        if (previousKeys && opensUnder(previous, *probe)) {
            try {
                // A later field can still fail to open although the probe did; the row is then
                // left untouched and counted as failed.
                result.rewrites.append({row, RowRekey::rekeyed(row, openPrevious, current), false});
                continue;
            } catch (const std::exception &) { }
        }
        ++result.failed;
    }
    return result;
}

BackendException changeFailure(const QString &text)
{
    return BackendException(text);
}

} // namespace

MasterPasswordChange::MasterPasswordChange(BackendClient &client)
    : m_client(client)
    , m_store(client)
{ }

void MasterPasswordChange::reach(const char *point) const
{
    if (m_checkpoint)
        m_checkpoint(point);
}

QCoro::Task<PendingKeyChange> MasterPasswordChange::begin(QByteArray currentSalt, QString next)
{
    const QByteArray salt = EncryptionHelper::generateSalt();
    m_nextKeys = co_await deriveKeys(next, salt);
    FieldCipher cipher;
    cipher.useKeys(m_nextKeys);
    // The check value is made with the new keys, so adopt can later tell whether a password
    // belongs to this change. Keys and record are kept in members because stage and switchOver use
    // them.
    m_pending = PendingKeyChange {salt, MasterPasswordVerifier::make(cipher)};
    if (!co_await m_store.begin(currentSalt, m_pending.toText()))
        throw changeFailure(u"La master password è stata appena cambiata da un altro dispositivo."_s);
    reach("begun");
    // A copy: GCC moves from a member named in co_return.
    PendingKeyChange recorded = m_pending;
    co_return recorded;
}

// Derives keys from the recorded salt and tests them on the recorded check value. The members are
// assigned only after that succeeds, so a wrong password leaves the object as it was.
QCoro::Task<bool> MasterPasswordChange::adopt(PendingKeyChange pending, QString next)
{
    std::shared_ptr<const DerivedKeys> keys = co_await deriveKeys(next, pending.salt);
    FieldCipher cipher;
    cipher.useKeys(keys);
    try {
        if (cipher.open(FieldFormat::parse(pending.verifier)) != QLatin1String(MasterPasswordVerifier::plainText))
            co_return false;
    } catch (const std::exception &) {
        co_return false;
    }
    m_pending = std::move(pending);
    m_nextKeys = std::move(keys);
    co_return true;
}

QCoro::Task<void> MasterPasswordChange::stage(QString current, QByteArray currentSalt)
{
    // Each round reads rows and copies afresh and stages only rows without a matching copy. With
    // 600 rows of which 100 are already copied, progress starts at 100 and goes to 350 and 600;
    // the next round then confirms that nothing changed meanwhile. This also lets an interrupted
    // change resume without repeating its work.
    for (;;) {
        const QJsonArray rows = co_await m_store.storedRows();
        const QJsonArray copies = co_await m_store.stagedRows(m_pending.salt);
        QSet<QString> valid;
        for (const QJsonValue &copy : copies) {
            const QJsonObject object = copy.toObject();
            valid.insert(entryKey(object.value("entry"_L1).toInteger(), object.value("source"_L1).toString()));
        }
        QList<QJsonObject> todo;
        for (const QJsonValue &value : rows) {
            const QJsonObject row = value.toObject();
            if (!valid.contains(entryKey(row.value("id"_L1).toInteger(), RowRekey::sourceOf(row))))
                todo.append(row);
        }
        const qsizetype total = rows.size();
        qsizetype done = total - todo.size();
        if (m_progress)
            m_progress(Phase::Rewriting, done, total);
        // The only normal way out. An empty vault leaves here in the first round.
        if (todo.isEmpty())
            co_return;
        for (qsizetype start = 0; start < todo.size(); start += kBatch) {
            QFuture<StageBatch> work
                = QtConcurrent::run(stageBatch, todo.mid(start, kBatch), current, currentSalt, m_nextKeys);
            const StageBatch batch = co_await work;
            // Giving up here is still before the switch: the stored rows are untouched and the old
            // password keeps working.
            if (batch.failedRow)
                throw changeFailure(u"La voce #%1 non si può leggere con la master password attuale: la master "
                                    "password non è stata cambiata."_s.arg(*batch.failedRow));
            co_await m_store.stage(m_pending.salt, batch.staged);
            done += batch.staged.size();
            if (m_progress)
                m_progress(Phase::Rewriting, done, total);
            reach("staged-batch");
        }
    }
}

QCoro::Task<bool> MasterPasswordChange::switchOver(QString current, QByteArray currentSalt)
{
    // Derives the old keys and waits for them before keysFor asks for them below.
    QFuture<void> warming = EncryptionHelper::warmUpKeys(current, currentSalt);
    co_await warming;
    FieldCipher sealer;
    sealer.useKeys(m_nextKeys);
    // Sealing the old keys under the new ones lets finish open rows still written with the old
    // password when it knows only the new one.
    m_previous
        = PreviousKeys {currentSalt, EncryptionHelper::keysFor(current, currentSalt, FieldFormat::currentIterations)}
              .seal(sealer);
    reach("before-switch");
    const bool switched
        = co_await m_store.switchOver(currentSalt, m_pending.toText(), m_pending.salt, m_pending.verifier, m_previous);
    reach("switched");
    co_return switched;
}

QCoro::Task<MasterPasswordChange::Finished> MasterPasswordChange::finish(BackendClient &client,
    std::shared_ptr<const DerivedKeys> keys, QByteArray salt, std::optional<QString> previous, Progress progress,
    Checkpoint checkpoint)
{
    KeyChangeStore store(client);
    std::shared_ptr<const DerivedKeys> previousKeys;
    // If the sealed record does not open, previousKeys stays null and finishing goes on: staged
    // copies are still moved, but rows without one that are under the old keys count as failed.
    if (previous) {
        FieldCipher opener;
        opener.useKeys(keys);
        if (std::optional<PreviousKeys> opened = PreviousKeys::open(*previous, opener))
            previousKeys = opened->keys;
    }
    Finished finished;
    // A row another device rewrites while this runs is looked at again in the next pass.
    for (int pass = 0; pass < 3; ++pass) {
        // Read again in every pass, so that a rewrite is compared with fresh values. Rows
        // converted in an earlier pass now open under the current keys and are skipped.
        const QJsonArray rows = co_await store.storedRows();
        const QJsonArray copies = co_await store.stagedRows(salt);
        QHash<QString, QString> staged;
        for (const QJsonValue &copy : copies) {
            const QJsonObject object = copy.toObject();
            staged.insert(entryKey(object.value("entry"_L1).toInteger(), object.value("source"_L1).toString()),
                object.value("fields"_L1).toString());
        }
        QList<QJsonObject> all;
        for (const QJsonValue &row : rows)
            all.append(row.toObject());
        bool raced = false;
        // Every pass examines all rows again, so failures start from zero, while moved and
        // rewritten add up over the passes.
        finished.failed = 0;
        for (qsizetype start = 0; start < all.size(); start += kBatch) {
            QFuture<FinishBatch> work
                = QtConcurrent::run(finishBatch, all.mid(start, kBatch), staged, keys, previousKeys);
            const FinishBatch batch = co_await work;
            finished.failed += batch.failed;
            // The writes of a batch are all sent at once: each waits for a round trip, and
            // the client keeps several connections to the server busy.
            std::vector<QCoro::Task<bool>> writes;
            writes.reserve(batch.rewrites.size());
            // The tasks start when they are created, and the loop below collects their results in
            // order. The vector keeps them alive until then.
            for (const Rewrite &rewrite : batch.rewrites)
                writes.push_back(store.rewrite(rewrite.row, rewrite.values));
            for (qsizetype i = 0; i < batch.rewrites.size(); ++i) {
                if (!co_await writes[std::size_t(i)]) {
                    // A false result means the row no longer held the values it was read with. It
                    // is not counted, and another pass is asked for.
                    raced = true;
                    continue;
                }
                ++(batch.rewrites[i].fromStaged ? finished.moved : finished.rewritten);
            }
            // The last batch is clamped to the total: 600 rows report 250, 500 and 600.
            if (progress)
                progress(Phase::Finishing, std::min(start + kBatch, all.size()), all.size());
            if (checkpoint)
                checkpoint("finished-batch");
        }
        if (!raced)
            break;
    }
    if (finished.failed > 0)
        qCWarning(lcBackend).noquote() << u"Voci non leggibili né con la nuova né con la vecchia chiave: "_s
                + QString::number(finished.failed);
    // An exception from any request or checkpoint above skips this line, so the copies remain and
    // a later run can take them up.
    co_await store.clearStagedRows();
    co_return finished;
}
