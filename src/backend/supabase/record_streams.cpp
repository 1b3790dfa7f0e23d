/*
 * Turns live backend rows into typed signals for the vault and the preferences. LiveRows writes
 * through a TeeKeeper into the stream's own records and, when one was given, into a second keeper;
 * its rowsChanged signal makes the stream emit those records or an error. Both streams declare the
 * row source after the tee, so it is destroyed before the keepers it writes to.
 */
#include "backend/supabase/record_streams.h"

void TeeKeeper::replaceAll(const QJsonArray &rows, const QString &primaryKey)
{
    m_first.replaceAll(rows, primaryKey);
    if (m_second)
        m_second->replaceAll(rows, primaryKey);
}

void TeeKeeper::put(const QJsonValue &key, const QJsonObject &row)
{
    m_first.put(key, row);
    if (m_second)
        m_second->put(key, row);
}

void TeeKeeper::remove(const QJsonValue &key)
{
    m_first.remove(key);
    if (m_second)
        m_second->remove(key);
}

PasswordsStream::PasswordsStream(std::unique_ptr<LiveRows> rows, std::unique_ptr<LiveRows::Keeper> copy, QString userId,
    Overlay overlay, QObject *parent)
    : QObject(parent)
    , m_userId(std::move(userId))
    , m_tee(m_kept, std::move(copy))
    , m_rows(std::move(rows))
    , m_overlay(std::move(overlay))
{
    m_rows->keepIn(m_tee);
    connect(m_rows.get(), &LiveRows::failed, this, &PasswordsStream::tellError);
    connect(m_rows.get(), &LiveRows::rowsChanged, this, &PasswordsStream::deliver);
}

PasswordsStream::~PasswordsStream() = default;

// Does nothing before the first list, nor after an error until a good list arrives.
void PasswordsStream::showAgain()
{
    if (hasDelivered())
        deliver();
}

void PasswordsStream::take(const QJsonObject &row)
{
    // Goes through the tee, so the second keeper gets the row too; receivers see it at the next
    // deliver().
    m_tee.put(row.value(QStringLiteral("id")), row);
}

void PasswordsStream::deliver()
{
    if (const std::optional<QString> failure = m_kept.failure()) {
        tellError(*failure);
        return;
    }
    m_delivered = true;
    m_lastError.reset();
    // The overlay works on the kept rows, not on m_shown, so repeated deliveries do not apply it
    // on top of itself.
    m_shown = m_overlay ? m_overlay(m_kept.rows()) : m_kept.rows();
    emit passwordsChanged(m_shown);
}

void PasswordsStream::tellError(const QString &text)
{
    // Set before the signal, so a receiver that asks hasDelivered() already gets false.
    m_lastError = text;
    emit error(text);
}

UserStream::UserStream(std::unique_ptr<LiveRows> rows, std::unique_ptr<LiveRows::Keeper> copy, QObject *parent)
    : QObject(parent)
    , m_tee(m_kept, std::move(copy))
    , m_rows(std::move(rows))
{
    m_rows->keepIn(m_tee);
    connect(m_rows.get(), &LiveRows::failed, this, &UserStream::error);
    connect(m_rows.get(), &LiveRows::rowsChanged, this, [this] {
        // The user's row is the first one; no other row is read.
        if (m_kept.rows().isEmpty())
            emit userChanged(std::nullopt);
        else if (const std::optional<QString> failure = m_kept.failureAt(0))
            emit error(*failure);
        else
            emit userChanged(m_kept.rows().first());
    });
}

UserStream::~UserStream() = default;
