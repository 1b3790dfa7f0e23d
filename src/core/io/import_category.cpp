/*
 * Maps folder names from other managers to the vault's own category names through a fixed table of
 * Italian and English words. fromFolder reduces one name to a lower-case key and looks it up, and
 * pick tries a list of names in order until one is known.
 */
#include "core/io/import_category.h"

#include <QHash>

namespace import_category {
namespace {

// Keys must be lower case and without outer spaces, because fromFolder normalises the name that
// way before the lookup. The values are the exact category texts that end up in the entry.
const QHash<QString, QString> &categoryByName()
{
    static const QHash<QString, QString> names {
        {QStringLiteral("login"), QStringLiteral("Login")},
        {QStringLiteral("logins"), QStringLiteral("Login")},
        {QStringLiteral("accesso"), QStringLiteral("Login")},
        {QStringLiteral("accessi"), QStringLiteral("Login")},
        {QStringLiteral("email"), QStringLiteral("Email")},
        {QStringLiteral("e-mail"), QStringLiteral("Email")},
        {QStringLiteral("mail"), QStringLiteral("Email")},
        {QStringLiteral("posta"), QStringLiteral("Email")},
        {QStringLiteral("social"), QStringLiteral("Social")},
        {QStringLiteral("social network"), QStringLiteral("Social")},
        {QStringLiteral("social media"), QStringLiteral("Social")},
        {QStringLiteral("lavoro"), QStringLiteral("Lavoro")},
        {QStringLiteral("work"), QStringLiteral("Lavoro")},
        {QStringLiteral("ufficio"), QStringLiteral("Lavoro")},
        {QStringLiteral("office"), QStringLiteral("Lavoro")},
        {QStringLiteral("banca"), QStringLiteral("Banca")},
        {QStringLiteral("bank"), QStringLiteral("Banca")},
        {QStringLiteral("banking"), QStringLiteral("Banca")},
        {QStringLiteral("wifi"), QStringLiteral("Wifi")},
        {QStringLiteral("wi-fi"), QStringLiteral("Wifi")},
        {QStringLiteral("wireless"), QStringLiteral("Wifi")},
        {QStringLiteral("wlan"), QStringLiteral("Wifi")},
        {QStringLiteral("altro"), QStringLiteral("Altro")},
        {QStringLiteral("other"), QStringLiteral("Altro")},
    };
    return names;
}

} // namespace

std::optional<QString> fromFolder(const QString &folder)
{
    // A name without a slash is taken whole. " Clienti / Banking " gives "banking" and so Banca,
    // while "Work/" ends in an empty part and gives no category.
    const QString last = folder.section(QLatin1Char('/'), -1).trimmed().toLower();
    const auto found = categoryByName().constFind(last);
    if (found == categoryByName().constEnd())
        return std::nullopt;
    return *found;
}

QString pick(const QStringList &candidates)
{
    // Order decides: the first known name wins, and a folder called "Other" counts as known, so
    // "Other" before "Work" gives Altro.
    for (const QString &candidate : candidates)
        if (const std::optional<QString> category = fromFolder(candidate))
            return *category;
    return QStringLiteral("Altro");
}

} // namespace import_category
