#pragma once

#include "core/health/pwned_passwords_service.h"

#include <QNetworkAccessManager>
#include <QString>

#include <chrono>

// How long one range request may take before its lookup counts as failed. Without a
// limit, a server that accepts the connection and never answers would leave the check
// spinning for good.
inline constexpr std::chrono::milliseconds kRangeRequestTimeLimit {15000};

// Breach counts from the Pwned Passwords range API by k-anonymity: one GET of
// `{rangeBase}{first five hex digits of SHA-1}` with "Add-Padding: true"; the remaining
// 35 digits are matched in the answer on the device.
class HibpPwnedPasswordsService : public PwnedPasswordsService
{
public:
    // `client` is owned by the caller and must outlive every lookup. `rangeBase` is the
    // configured range address ending in "/range/" (BuildConfig::pwnedRangeUrl).
    HibpPwnedPasswordsService(
        QNetworkAccessManager &client, QString rangeBase, std::chrono::milliseconds timeLimit = kRangeRequestTimeLimit);

    QCoro::Task<std::optional<qint64>> breachCountFor(QString password) override;

private:
    QNetworkAccessManager &m_client;
    QString m_rangeBase;
    std::chrono::milliseconds m_timeLimit;
};
