/*
 * Keeps the whole account list as one JSON text under a single key, so each change reads the list,
 * edits it and writes all of it back. getAll() turns a failed read into an empty list, while
 * upsert() and remove() let the failure out to their caller.
 */
#include "app/state/saved_accounts_storage.h"

#include "app/shell/failure_log.h"

namespace {
const QString savedAccountsKey = QStringLiteral("SAVED_ACCOUNTS");
}

SavedAccountsStorage::SavedAccountsStorage(std::unique_ptr<SecureStorageService> storage)
    : m_storage(std::move(storage))
{ }

QCoro::Task<QList<SavedAccount>> SavedAccountsStorage::readList()
{
    const auto text = co_await m_storage->read(savedAccountsKey);
    co_return text ? SavedAccount::listFromJson(*text) : QList<SavedAccount>();
}

QCoro::Task<QList<SavedAccount>> SavedAccountsStorage::getAll()
{
    try {
        co_return co_await readList();
    } catch (const std::exception &error) {
        logFailure("Account salvati non leggibili dallo storage", error);
        co_return QList<SavedAccount>();
    }
}

QCoro::Task<void> SavedAccountsStorage::upsert(SavedAccount account)
{
    // Uses readList() rather than getAll(): an unreadable store would otherwise look empty, and
    // the write below would replace the saved accounts with this one alone.
    auto accounts = co_await readList();
    const auto same = std::find_if(
        accounts.begin(), accounts.end(), [&](const SavedAccount &saved) { return saved.uid == account.uid; });
    if (same != accounts.end())
        *same = std::move(account);
    else
        accounts.append(std::move(account));
    co_await m_storage->write(savedAccountsKey, SavedAccount::encodeList(accounts));
}

QCoro::Task<void> SavedAccountsStorage::remove(QString uid)
{
    auto accounts = co_await readList();
    accounts.removeIf([&](const SavedAccount &saved) { return saved.uid == uid; });
    co_await m_storage->write(savedAccountsKey, SavedAccount::encodeList(accounts));
}
