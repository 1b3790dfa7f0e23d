#include "core/browser/origin_match.h"

#include <QUrl>

#include <algorithm>
#include <libpsl.h>
#include <memory>

namespace originmatch {

namespace {

// The system's list (Debian's publicsuffix) when present, else the one built into libpsl:
// the system's is kept up to date with the distribution.
const psl_ctx_t *suffixList()
{
    static const std::unique_ptr<psl_ctx_t, decltype(&psl_free)> list(psl_latest(nullptr), &psl_free);
    return list ? list.get() : psl_builtin();
}

int defaultPort(const QString &scheme)
{
    return scheme == QLatin1String("http") ? 80 : 443;
}

std::optional<Origin> originOf(const QUrl &url)
{
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return std::nullopt;
    QString host = QString::fromLatin1(QUrl::toAce(url.host())).toLower();
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    if (host.isEmpty())
        return std::nullopt;
    Origin origin;
    origin.scheme = scheme;
    origin.host = host;
    origin.port = url.port(defaultPort(scheme));
    origin.site = registrableDomain(host);
    return origin;
}

} // namespace

QString registrableDomain(const QString &asciiHost)
{
    // An address is its own site: 192.168.1.10 and 192.168.1.11 share no login.
    // (No top-level domain is all digits; an IPv6 address is the only host with a colon.)
    const QString lastLabel = asciiHost.section(QLatin1Char('.'), -1);
    bool numeric = false;
    lastLabel.toUInt(&numeric);
    if (numeric || asciiHost.contains(QLatin1Char(':')))
        return asciiHost;
    const QByteArray host = asciiHost.toLatin1();
    const char *domain = psl_registrable_domain(suffixList(), host.constData());
    // A public suffix itself (co.uk, github.io) or a single label (intranet) has no
    // registrable part: only the very same host matches it.
    return domain ? QString::fromLatin1(domain) : asciiHost;
}

std::optional<Origin> parseOrigin(const QString &url)
{
    return originOf(QUrl(url, QUrl::StrictMode));
}

std::optional<Origin> parseEntryAddress(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (trimmed.contains(QLatin1String("://")))
        return parseOrigin(trimmed);
    return originOf(QUrl(QStringLiteral("https://") + trimmed, QUrl::StrictMode));
}

Match matchAddress(const Origin &page, const QString &address)
{
    const std::optional<Origin> saved = parseEntryAddress(address);
    if (!saved)
        return Match::None;
    if (saved->scheme == QLatin1String("https") && page.scheme != QLatin1String("https"))
        return Match::None;
    // An http address's default port is 80; its https page is on 443, and is the same site.
    const bool upgraded = saved->scheme == QLatin1String("http") && page.scheme == QLatin1String("https");
    const bool samePort
        = upgraded ? (saved->port == 80 && page.port == 443) || saved->port == page.port : saved->port == page.port;
    if (!samePort)
        return Match::None;
    if (saved->host == page.host)
        return Match::SameHost;
    if (saved->site == page.site)
        return Match::SameSite;
    return Match::None;
}

Match bestMatch(const Origin &page, const QList<QString> &addresses)
{
    Match best = Match::None;
    for (const QString &address : addresses)
        best = std::max(best, matchAddress(page, address));
    return best;
}

} // namespace originmatch
