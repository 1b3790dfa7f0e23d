/*
 * Turns the steps of a key change into REST requests on the preferences row, the password rows and
 * the staging table. Coordination between devices rests on conditional updates: the expected old
 * values go into the filters, and an empty list of changed rows means another writer came first. A
 * change goes through begin, stage and switchOver, then rewrite for the rows and clearStagedRows
 * at the end. The class keeps no state between calls besides the client reference.
 */
#include "backend/supabase/key_change_store.h"

#include "backend/client/backend_client.h"
#include "backend/client/backend_exceptions.h"

using namespace Qt::StringLiterals;

namespace {

const QString kPreferencies = u"preferencies"_s;
const QString kPasswords = u"passwords"_s;
const QString kStaged = u"rekey_rows"_s;
const QString kUid = u"uid"_s;

QString base64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// A missing column, a JSON null and a value of another type all come out as none, so callers need
// only one test.
std::optional<QString> textOf(const QJsonValue &value)
{
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

} // namespace

KeyChangeStore::KeyChangeStore(BackendClient &client)
    : m_client(client)
{ }

// Throws when nobody is signed in, so no request goes out without its user filter.
QString KeyChangeStore::currentUserId() const
{
    const std::optional<AuthUser> user = m_client.auth().currentUser();
    if (!user)
        throw BackendException(u"Nessun utente autenticato"_s);
    return user->id;
}

QCoro::Task<KeyChangeStore::KeyState> KeyChangeStore::keyState()
{
    const QString columns = QStringLiteral("salt,verifier,rekey,previous");
    const QList<EqFilter> mine {{kUid, currentUserId()}};
    const QJsonArray rows = co_await m_client.rest().select(kPreferencies, columns, mine, 1);
    if (rows.isEmpty())
        throw BackendException(u"Preferenze dell'utente non trovate"_s);
    const QJsonObject row = rows.first().toObject();
    KeyState state;
    if (const std::optional<QString> salt = textOf(row.value(QLatin1String("salt")))) {
        // Strict decoding: skipping stray characters would give other bytes, and so other keys,
        // where this reports the bad salt at once.
        const auto decoded = QByteArray::fromBase64Encoding(salt->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw BackendException(u"Salt non valido"_s);
        state.salt = *decoded;
    }
    state.verifier = textOf(row.value(QLatin1String("verifier")));
    state.pending = textOf(row.value(QLatin1String("rekey")));
    state.previous = textOf(row.value(QLatin1String("previous")));
    co_return state;
}

QCoro::Task<bool> KeyChangeStore::begin(QByteArray salt, QString pending)
{
    const QJsonObject values {{u"rekey"_s, pending}};
    // The salt is matched as base64 text in the update itself, which leaves no gap between
    // checking it and writing the pending change.
    const QList<EqFilter> filters {{kUid, currentUserId()}, {u"salt"_s, base64(salt)}};
    const QJsonArray changed = co_await m_client.rest().update(kPreferencies, values, filters, true);
    co_return !changed.isEmpty();
}

QCoro::Task<bool> KeyChangeStore::switchOver(
    QByteArray oldSalt, QString pending, QByteArray newSalt, QString verifier, QString previous)
{
    // All four columns travel in one update, so a reader does not meet the new salt beside the old
    // check value.
    const QJsonObject values {{u"salt"_s, base64(newSalt)}, {u"verifier"_s, verifier}, {u"previous"_s, previous},
        {u"rekey"_s, QJsonValue::Null}};
    // Matching the pending text as well as the salt stops a device from switching to its own keys
    // after another one has replaced the recorded change.
    const QList<EqFilter> filters {{kUid, currentUserId()}, {u"salt"_s, base64(oldSalt)}, {u"rekey"_s, pending}};
    const QJsonArray changed = co_await m_client.rest().update(kPreferencies, values, filters, true);
    co_return !changed.isEmpty();
}

QCoro::Task<> KeyChangeStore::abandon(QString pending)
{
    const QJsonObject values {{u"rekey"_s, QJsonValue::Null}};
    // With the pending text in the filter, a change that has since replaced this one stays
    // recorded. No match is not reported to the caller.
    const QList<EqFilter> filters {{kUid, currentUserId()}, {u"rekey"_s, pending}};
    co_await m_client.rest().update(kPreferencies, values, filters, false);
}

QCoro::Task<QJsonArray> KeyChangeStore::storedRows()
{
    const QList<EqFilter> mine {{kUid, currentUserId()}};
    co_return co_await m_client.rest().select(kPasswords, QStringLiteral("*"), mine);
}

QCoro::Task<QJsonArray> KeyChangeStore::stagedRows(QByteArray salt)
{
    const QList<EqFilter> filters {{kUid, currentUserId()}, {u"salt"_s, base64(salt)}};
    co_return co_await m_client.rest().select(kStaged, QStringLiteral("entry,source,fields"), filters);
}

QCoro::Task<> KeyChangeStore::stage(QByteArray salt, QJsonArray staged)
{
    const QString uid = currentUserId();
    for (qsizetype start = 0; start < staged.size(); start += stageBatch) {
        QJsonArray batch;
        // The last batch is cut to what remains: 1200 copies go out as 500, 500 and 200. An empty
        // array sends no request. If a later batch fails, the earlier ones stay stored.
        for (qsizetype i = start; i < std::min(staged.size(), start + stageBatch); ++i) {
            QJsonObject row = staged.at(i).toObject();
            // The owner and the salt are added here because stagedRows and the other queries
            // filter on them; callers supply only entry, source and fields.
            row.insert(kUid, uid);
            row.insert(u"salt"_s, base64(salt));
            batch.append(row);
        }
        co_await m_client.rest().insertMany(kStaged, batch);
    }
}

QCoro::Task<bool> KeyChangeStore::rewrite(QJsonObject row, QJsonObject values)
{
    QList<EqFilter> filters {{u"id"_s, QString::number(row.value("id"_L1).toInteger())}, {kUid, currentUserId()}};
    const QJsonValue password = row.value("password"_L1);
    // A null password needs its own kind of filter, since in SQL an equality test against null
    // matches no row.
    filters.append(
        password.isString() ? EqFilter {u"password"_s, password.toString()} : EqFilter::isNull(u"password"_s));
    if (const QJsonValue changedAt = row.value("modificato"_L1); changedAt.isString())
        filters.append({u"modificato"_s, changedAt.toString()});
    const QJsonArray changed = co_await m_client.rest().update(kPasswords, values, filters, true);
    co_return !changed.isEmpty();
}

QCoro::Task<bool> KeyChangeStore::hasStagedRows()
{
    const QList<EqFilter> mine {{kUid, currentUserId()}};
    // Not filtered by salt, unlike stagedRows: a copy left by any change counts, and one row is
    // enough to answer.
    const QJsonArray rows = co_await m_client.rest().select(kStaged, QStringLiteral("id"), mine, 1);
    co_return !rows.isEmpty();
}

QCoro::Task<> KeyChangeStore::clearStagedRows()
{
    // Removes the user's copies for every salt, including those left by a change that was given
    // up.
    const QList<EqFilter> mine {{kUid, currentUserId()}};
    co_await m_client.rest().remove(kStaged, mine, false);
}
