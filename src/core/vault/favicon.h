#pragma once

#include "core/vault/passwords.h"

#include <QString>

#include <optional>

// Site icons for vault entries: the host of the entry's main address, or a domain guessed
// from the provider's name, and the address of the site-icon service for it. Only that
// domain leaves the device.
namespace favicon {

// The provider trimmed, lower-cased (Unicode, any locale alike), stripped of everything
// but ASCII a-z and 0-9 (dots and hyphens too), plus ".com"; none when nothing is left.
// "Acme Mail" gives "acmemail.com", "acme.it" gives "acmeit.com".
std::optional<QString> guessDomain(const QString &provider);

// "{serviceBase}/s2/favicons?domain={domain}&sz=64", or none for "Wifi" entries and
// providers without a domain. `serviceBase` is the scheme and host of the service
// (BuildConfig::faviconUrl).
std::optional<QString> logoUrlFor(const QString &category, const QString &provider, const QString &serviceBase);

// The icon of the entry's main web address when it has a valid one, otherwise the guess
// from the provider's name (logoUrlFor).
std::optional<QString> logoUrlForEntry(const Passwords &entry, const QString &serviceBase);

} // namespace favicon
