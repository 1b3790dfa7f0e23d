/*
 * Turns booleans into stored text and back; storedFlagText must keep writing the exact text
 * readStoredFlag compares with.
 */
#include "app/state/stored_flag.h"

#include "app/shell/failure_log.h"

QCoro::Task<bool> readStoredFlag(SecureStorageService &storage, QString key, bool whenAbsent)
{
    const auto text = co_await storage.read(std::move(key));
    co_return text ? *text == QStringLiteral("true") : whenAbsent;
}

QString storedFlagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QCoro::Task<bool> readStoredFlagOrFalse(SecureStorageService &storage, QString key, const char *logPrefix)
{
    try {
        // Awaited inside the try: a failure surfaces at the co_await, so the catch below sees it.
        co_return co_await readStoredFlag(storage, std::move(key), false);
    } catch (const std::exception &error) {
        logFailure(logPrefix, error);
        co_return false;
    }
}
