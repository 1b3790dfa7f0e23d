/*
 * Holds the paired browsers in memory and mirrors them to the secure store as one JSON array.
 * load() merges the stored rows with the list; add() and revoke() change the list, announce it and
 * only then write the whole of it again, so the memory is ahead of the store until the write ends.
 * touch() keeps the same order but does not write at every use.
 */
#include "browser_pairings.h"

#include "app/shell/failure_log.h"
#include "core/logging/log_categories.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

const QString pairingsKey = QStringLiteral("BROWSER_PAIRINGS");

// JSON cannot hold raw bytes, so the keys are written as Base64; the dates become ISO text without
// milliseconds.
QJsonObject toJson(const PairedBrowser &browser)
{
    return {
        {QStringLiteral("id"), browser.id},
        {QStringLiteral("name"), browser.name},
        {QStringLiteral("browserPublicKey"), QString::fromLatin1(browser.browserPublicKey.toBase64())},
        {QStringLiteral("appSecretKey"), QString::fromLatin1(browser.appSecretKey.toBase64())},
        {QStringLiteral("pairedAt"), browser.pairedAt.toString(Qt::ISODate)},
        {QStringLiteral("lastUsed"), browser.lastUsed.toString(Qt::ISODate)},
    };
}

std::optional<PairedBrowser> fromJson(const QJsonObject &object)
{
    PairedBrowser browser;
    browser.id = object.value(QStringLiteral("id")).toString();
    browser.name = object.value(QStringLiteral("name")).toString();
    browser.browserPublicKey
        = QByteArray::fromBase64(object.value(QStringLiteral("browserPublicKey")).toString().toLatin1());
    browser.appSecretKey = QByteArray::fromBase64(object.value(QStringLiteral("appSecretKey")).toString().toLatin1());
    browser.pairedAt = QDateTime::fromString(object.value(QStringLiteral("pairedAt")).toString(), Qt::ISODate);
    browser.lastUsed = QDateTime::fromString(object.value(QStringLiteral("lastUsed")).toString(), Qt::ISODate);
    // A row without an id, or with a key that is not 32 bytes, the size of an X25519 key, is
    // dropped. An unreadable date does not drop the row: it becomes an invalid QDateTime.
    if (browser.id.isEmpty() || browser.browserPublicKey.size() != 32 || browser.appSecretKey.size() != 32)
        return std::nullopt;
    return browser;
}

} // namespace

BrowserPairings::BrowserPairings(std::unique_ptr<SecureStorageService> storage, QObject *parent)
    : QObject(parent)
    , m_storage(std::move(storage))
{ }

QCoro::Task<void> BrowserPairings::load()
{
    QList<PairedBrowser> loaded;
    try {
        const auto text = co_await m_storage->read(pairingsKey);
        // Text that is not a JSON array gives no rows rather than an exception, and a row that is
        // not an object becomes an empty one, which fromJson() drops.
        const QJsonArray rows = text ? QJsonDocument::fromJson(text->toUtf8()).array() : QJsonArray();
        for (const QJsonValue &row : rows)
            if (auto browser = fromJson(row.toObject()))
                loaded.append(*browser);
    } catch (const std::exception &error) {
        logFailure("Browser collegati non leggibili dallo storage", error);
    }
    // A browser paired while the store was being read is kept: the read began before it
    // was written.
    for (const PairedBrowser &browser : std::as_const(m_browsers))
        if (std::none_of(
                loaded.cbegin(), loaded.cend(), [&](const PairedBrowser &row) { return row.id == browser.id; }))
            loaded.append(browser);
    // Reached after a failed read too: the list then holds just the browsers already in memory.
    m_browsers = loaded;
    emit changed();
}

std::optional<PairedBrowser> BrowserPairings::find(const QString &id) const
{
    for (const PairedBrowser &browser : m_browsers)
        if (browser.id == id)
            return browser;
    return std::nullopt;
}

QCoro::Task<void> BrowserPairings::save()
{
    QJsonArray rows;
    for (const PairedBrowser &browser : m_browsers)
        rows.append(toJson(browser));
    co_await m_storage->write(pairingsKey, QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)));
}

// A failed write throws to the caller, with the browser already in the list.
QCoro::Task<void> BrowserPairings::add(PairedBrowser browser)
{
    m_browsers.append(std::move(browser));
    emit changed();
    co_await save();
}

QCoro::Task<void> BrowserPairings::revoke(QString id)
{
    const auto removed = m_browsers.removeIf([&](const PairedBrowser &browser) { return browser.id == id; });
    // An unknown id changed nothing, so there is no signal and no write.
    if (removed == 0)
        co_return;
    // Announced before the store is written: the channel closes now, whatever the store does.
    emit revoked(id);
    emit changed();
    co_await save();
}

void BrowserPairings::touch(const QString &id, const QDateTime &when)
{
    for (PairedBrowser &browser : m_browsers) {
        if (browser.id != id)
            continue;
        const bool worthWriting = !browser.lastUsed.isValid() || browser.lastUsed.secsTo(when) >= 60;
        browser.lastUsed = when;
        emit changed();
        // The coroutine gets self as an argument, not a capture: captures live in the lambda
        // object, which is gone after this statement, while an argument is kept with the suspended
        // coroutine.
        if (worthWriting) {
            // A use that cannot be recorded changes nothing else.
            [](BrowserPairings *self) -> QCoro::Task<void> {
                try {
                    co_await self->save();
                } catch (const std::exception &error) {
                    qCWarning(lcApp) << "Ultimo uso del browser non salvato:" << error.what();
                }
            }(this);
        }
        return;
    }
}
