#pragma once

#include <QString>

#include <optional>

// Site icons for vault entries: a domain guessed from the provider's name and the
// address of the site-icon service for it. Only the guessed domain leaves the device.
namespace favicon {

// The provider trimmed, lower-cased (Unicode, any locale alike), stripped of everything
// but ASCII a-z and 0-9 (dots and hyphens too), plus ".com"; none when nothing is left.
// "Acme Mail" gives "acmemail.com", "acme.it" gives "acmeit.com".
std::optional<QString> guessDomain(const QString &provider);

// "{serviceBase}/s2/favicons?domain={domain}&sz=64", or none for "Wifi" entries and
// providers without a domain. `serviceBase` is the scheme and host of the service
// (BuildConfig::faviconUrl).
std::optional<QString> logoUrlFor(const QString &category, const QString &provider, const QString &serviceBase);

} // namespace favicon
