/*
 * Looks up how often a password occurs in known breaches, sending only the hash prefix and
 * matching the suffix locally.
 */
#include "backend/breach/hibp_pwned_passwords_service.h"

#include "backend/update/time_limited_get.h"
#include "core/health/pwned_range.h"

#include <QUrl>

HibpPwnedPasswordsService::HibpPwnedPasswordsService(
    QNetworkAccessManager &client, QString rangeBase, std::chrono::milliseconds timeLimit)
    : m_client(client)
    , m_rangeBase(std::move(rangeBase))
    , m_timeLimit(timeLimit)
{ }

QCoro::Task<std::optional<qint64>> HibpPwnedPasswordsService::breachCountFor(QString password)
{
    try {
        const PwnedHashParts parts = pwnedHashParts(password);
        QNetworkRequest request(QUrl(m_rangeBase + parts.prefix));
        // Padding keeps the size of the answer from hinting at which prefix was asked for.
        request.setRawHeader("Add-Padding", "true");
        const std::optional<HttpAnswer> answer = co_await getWithTimeLimit(m_client, request, m_timeLimit);
        // No answer or another status means unknown, which the caller must keep apart from a count
        // of zero.
        if (!answer || answer->status != 200)
            co_return std::nullopt;
        co_return breachCountInRangeAnswer(QString::fromUtf8(answer->body), parts.suffix);
    } catch (...) {
        // The contract is "none on any failure", never an exception.
        co_return std::nullopt;
    }
}
