#include "backend/supabase/record_streams.h"

PasswordsStream::PasswordsStream(std::unique_ptr<LiveRows> rows, QObject *parent)
    : QObject(parent)
    , m_rows(std::move(rows))
{
    m_rows->keepIn(m_kept);
    connect(m_rows.get(), &LiveRows::failed, this, &PasswordsStream::error);
    connect(m_rows.get(), &LiveRows::rowsChanged, this, [this] {
        if (const std::optional<QString> failure = m_kept.failure())
            emit error(*failure);
        else
            emit passwordsChanged(m_kept.rows());
    });
}

PasswordsStream::~PasswordsStream() = default;

UserStream::UserStream(std::unique_ptr<LiveRows> rows, QObject *parent)
    : QObject(parent)
    , m_rows(std::move(rows))
{
    m_rows->keepIn(m_kept);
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
