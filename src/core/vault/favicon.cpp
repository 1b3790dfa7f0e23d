#include "core/vault/favicon.h"

#include "core/vault/entry_address.h"

#include <QUrl>

namespace favicon {

std::optional<QString> guessDomain(const QString &provider)
{
    const QString lowered = provider.trimmed().toLower();
    QString domain;
    domain.reserve(lowered.size() + 4);
    for (const QChar c : lowered) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            domain.append(c);
    }
    if (domain.isEmpty())
        return std::nullopt;
    return domain + QStringLiteral(".com");
}

namespace {

QString serviceUrl(const QString &serviceBase, const QString &domain)
{
    QString base = serviceBase;
    while (base.endsWith(u'/'))
        base.chop(1);
    // The domain holds only a-z, 0-9, dots, hyphens (and, for a numeric host, colons and
    // brackets, escaped here), so it goes into the query as it is.
    return base + QStringLiteral("/s2/favicons?domain=") + QString::fromLatin1(QUrl::toPercentEncoding(domain, "."))
        + QStringLiteral("&sz=64");
}

} // namespace

std::optional<QString> logoUrlFor(const QString &category, const QString &provider, const QString &serviceBase)
{
    // Network entries never get a site icon: their names are not web sites.
    if (category == QStringLiteral("Wifi"))
        return std::nullopt;
    const std::optional<QString> domain = guessDomain(provider);
    if (!domain)
        return std::nullopt;
    return serviceUrl(serviceBase, *domain);
}

std::optional<QString> logoUrlForEntry(const Passwords &entry, const QString &serviceBase)
{
    const QString host = entry.extras.urls.isEmpty() ? QString() : entry_address::host(entry.extras.urls.front());
    if (!host.isEmpty())
        return serviceUrl(serviceBase, host);
    return logoUrlFor(entry.category, entry.provider, serviceBase);
}

} // namespace favicon
