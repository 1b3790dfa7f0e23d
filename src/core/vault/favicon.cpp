#include "core/vault/favicon.h"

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

std::optional<QString> logoUrlFor(const QString &category, const QString &provider, const QString &serviceBase)
{
    // Network entries never get a site icon: their names are not web sites.
    if (category == QStringLiteral("Wifi"))
        return std::nullopt;
    const std::optional<QString> domain = guessDomain(provider);
    if (!domain)
        return std::nullopt;
    QString base = serviceBase;
    while (base.endsWith(u'/'))
        base.chop(1);
    // The domain holds only a-z, 0-9 and one dot, so it goes into the query unescaped.
    return base + QStringLiteral("/s2/favicons?domain=") + *domain + QStringLiteral("&sz=64");
}

} // namespace favicon
