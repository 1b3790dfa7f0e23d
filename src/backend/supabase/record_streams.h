#pragma once

#include "backend/client/kept_rows.h"
#include "core/vault/passwords.h"
#include "core/vault/users.h"

#include <QJsonObject>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

// Hands every change of a live list to two keepers: the stream's records, and a second
// keeper of the rows as they came (the device's copy of the vault).
class TeeKeeper final : public LiveRows::Keeper
{
public:
    TeeKeeper(LiveRows::Keeper &first, std::unique_ptr<LiveRows::Keeper> second)
        : m_first(first)
        , m_second(std::move(second))
    { }

    void replaceAll(const QJsonArray &rows, const QString &primaryKey) override;
    void put(const QJsonValue &key, const QJsonObject &row) override;
    void remove(const QJsonValue &key) override;

private:
    LiveRows::Keeper &m_first;
    std::unique_ptr<LiveRows::Keeper> m_second;
};

// The user's vault rows as a live list: the whole list after every change. A row that
// cannot be converted (a column of the wrong type) becomes an error event instead of
// a list; the stream goes on. `copy`, when given, receives every change too. What it told
// last stays readable, for a receiver that takes over a stream already running.
class PasswordsStream : public QObject
{
    Q_OBJECT

public:
    // What is shown over each delivered list (the changes not yet sent); none: the list.
    using Overlay = std::function<QList<Passwords>(const QList<Passwords> &)>;

    explicit PasswordsStream(std::unique_ptr<LiveRows> rows, std::unique_ptr<LiveRows::Keeper> copy = {},
        QString userId = {}, Overlay overlay = {}, QObject *parent = nullptr);
    ~PasswordsStream() override;

    // Delivers the last list again, through the overlay as it is now.
    void showAgain();
    // Takes `row` into the list as a change from the stream would, without delivering.
    void take(const QJsonObject &row);

    // Whose rows these are (empty when not told).
    const QString &userId() const { return m_userId; }
    // A list was delivered and no error came after it; rows() is that list.
    bool hasDelivered() const { return m_delivered && !m_lastError; }
    const QList<Passwords> &rows() const { return m_shown; }
    // The last event was an error: its text.
    const std::optional<QString> &lastError() const { return m_lastError; }

signals:
    void passwordsChanged(const QList<Passwords> &passwords);
    void error(const QString &text);

private:
    void deliver();
    void tellError(const QString &text);

    QString m_userId;
    KeptRows<Passwords> m_kept {&Passwords::fromJson};
    TeeKeeper m_tee;
    std::unique_ptr<LiveRows> m_rows;
    Overlay m_overlay;
    QList<Passwords> m_shown;
    bool m_delivered = false;
    std::optional<QString> m_lastError;
};

// The user's preferences row as a live value: none while the user has no row.
class UserStream : public QObject
{
    Q_OBJECT

public:
    explicit UserStream(
        std::unique_ptr<LiveRows> rows, std::unique_ptr<LiveRows::Keeper> copy = {}, QObject *parent = nullptr);
    ~UserStream() override;

signals:
    void userChanged(const std::optional<Users> &user);
    void error(const QString &text);

private:
    KeptRows<Users> m_kept {&Users::fromJson};
    TeeKeeper m_tee;
    std::unique_ptr<LiveRows> m_rows;
};
