/*
 * Converts one item of another manager into a vault entry. toEntry() sorts each value into its
 * proper place and gathers what does not fit as lines to go below the notes; it then drops blank
 * items and fills in the provider and category. hostOf() supplies the provider's name when the
 * item has none.
 */
#include "core/io/imported_item.h"

#include "core/io/import_category.h"
#include "core/otp/otp_secret_error.h"
#include "core/otp/otpauth_uri.h"
#include "core/vault/entry_address.h"
#include "core/vault/iso_instant.h"

#include <QUrl>

QString hostOf(const QString &url)
{
    QString text = url.trimmed();
    // Several addresses in one field (Bitwarden joins them with commas): the first counts.
    text = text.section(QLatin1Char(','), 0, 0).trimmed();
    if (text.isEmpty())
        return {};
    // Without a scheme QUrl would take "example.com/login" for a path and report no host.
    if (!text.contains(QStringLiteral("://")))
        text.prepend(QStringLiteral("https://"));
    QString host = QUrl(text, QUrl::StrictMode).host();
    if (host.startsWith(QStringLiteral("www.")))
        host.remove(0, 4);
    return host;
}

std::optional<Passwords> ImportedItem::toEntry() const
{
    Passwords entry;
    QStringList extraLines;
    // Splitting an empty url yields one empty text, which the loop skips.
    QStringList addresses = url.split(QLatin1Char(','));
    addresses += moreUrls;
    for (const QString &address : addresses) {
        if (address.trimmed().isEmpty())
            continue;
        if (const std::optional<QString> valid = entry_address::validated(address))
            entry.extras.urls.append(*valid);
        else
            extraLines.append(QStringLiteral("URL: ") + address.trimmed());
    }
    if (!totp.trimmed().isEmpty()) {
        try {
            entry.extras.totp = toOtpauthUri(parseOtpSecret(totp.trimmed()));
        } catch (const OtpSecretError &) {
            // A secret that cannot be parsed does not stop the import: its text goes below the
            // notes.
            extraLines.append(QStringLiteral("TOTP: ") + totp.trimmed());
        }
    }
    entry.extras.favorite = favorite;
    entry.extras.fields = fields;
    // A time is kept in its original text, and only if it parses; otherwise the entry's default
    // stays.
    if (parseIsoInstant(created))
        entry.extras.created = created;
    if (parseIsoInstant(modified))
        entry.extras.modified = modified;
    for (const auto &[label, value] : extras)
        if (!value.trimmed().isEmpty())
            extraLines.append(label.isEmpty() ? value : label + QStringLiteral(": ") + value);

    // Must run before the provider gets its fallback, or "Senza nome" would make a blank row look
    // filled. A favourite flag, a time, a folder or a category alone does not count as content.
    if (name.trimmed().isEmpty() && username.isEmpty() && password.isEmpty() && notes.trimmed().isEmpty()
        && extraLines.isEmpty() && entry.extras.urls.isEmpty() && entry.extras.totp.isEmpty() && fields.isEmpty())
        return std::nullopt;

    entry.provider = name.trimmed();
    if (entry.provider.isEmpty())
        entry.provider = hostOf(url);
    if (entry.provider.isEmpty())
        entry.provider = QStringLiteral("Senza nome");
    entry.username = username;
    entry.password = password;
    entry.notes = notes;
    if (!extraLines.isEmpty()) {
        if (!entry.notes.isEmpty())
            entry.notes += QStringLiteral("\n\n");
        entry.notes += extraLines.join(QLatin1Char('\n'));
    }
    // An explicit category wins, then the Wi-Fi flag, then the folders.
    if (!category.trimmed().isEmpty())
        entry.category = category.trimmed();
    else
        entry.category = wifi ? QStringLiteral("Wifi") : import_category::pick(folders);
    return entry;
}
