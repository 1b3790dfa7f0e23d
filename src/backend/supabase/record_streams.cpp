/*
 * Converts the raw JSON rows delivered by LiveRows into typed records and passes them on as
 * signals. Each stream owns its LiveRows, and a fetch failure and a conversion failure both come
 * out through the same error signal.
 */
#include "backend/supabase/record_streams.h"

#include "backend/client/live_rows.h"
#include "core/vault/record_type_error.h"

#include <QJsonArray>

namespace {
QString conversionFailure(const std::exception &failure)
{
    return QStringLiteral("Exception: ") + QString::fromUtf8(failure.what());
}
} // namespace

PasswordsStream::PasswordsStream(std::unique_ptr<LiveRows> rows, QObject *parent)
    : QObject(parent)
    , m_rows(std::move(rows))
{
    connect(m_rows.get(), &LiveRows::failed, this, &PasswordsStream::error);
    connect(m_rows.get(), &LiveRows::rowsChanged, this, [this](const QList<QJsonObject> &rows) {
        // Filled completely before it is emitted: if the third of five rows fails, the two already
        // converted are dropped and listeners keep their previous list.
        QList<Passwords> passwords;
        try {
            for (const QJsonObject &row : rows)
                passwords.append(Passwords::fromJson(row));
        } catch (const RecordTypeError &failure) {
            emit error(conversionFailure(failure));
            return;
        }
        emit passwordsChanged(passwords);
    });
}

PasswordsStream::~PasswordsStream() = default;

UserStream::UserStream(std::unique_ptr<LiveRows> rows, QObject *parent)
    : QObject(parent)
    , m_rows(std::move(rows))
{
    connect(m_rows.get(), &LiveRows::failed, this, &UserStream::error);
    connect(m_rows.get(), &LiveRows::rowsChanged, this, [this](const QList<QJsonObject> &rows) {
        // No row is a valid state and must be told apart from an error; when there are several
        // rows the first one counts.
        if (rows.isEmpty()) {
            emit userChanged(std::nullopt);
            return;
        }
        try {
            emit userChanged(Users::fromJson(rows.first()));
        } catch (const RecordTypeError &failure) {
            emit error(conversionFailure(failure));
        }
    });
}

UserStream::~UserStream() = default;
