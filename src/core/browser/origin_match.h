#pragma once

#include <QList>
#include <QString>

#include <optional>

// Which saved logins a web page may be offered. A login belongs to a site, not to a text
// that happens to appear in the page's address: hosts are compared by their registrable
// domain from the Public Suffix List (its private section included, so a.github.io and
// b.github.io are different sites), in their ASCII (punycode) form, with the scheme and
// the port respected.
namespace originmatch {

// A page's origin, as the browser reports it.
struct Origin
{
    QString scheme; // "https" or "http"
    QString host; // lower case, ASCII form, no trailing dot
    int port = 0; // the scheme's default when the address names none
    QString site; // the registrable domain, or the host itself for IP addresses and single labels
};

// Only http and https pages are origins a login can be filled on. None for anything else,
// and for addresses without a host.
std::optional<Origin> parseOrigin(const QString &url);

// An address as saved with an entry: "https://login.example.com/path", "example.com",
// "http://intranet:8080". Without a scheme an address means https.
std::optional<Origin> parseEntryAddress(const QString &address);

// The registrable domain of an ASCII host ("login.example.co.uk" -> "example.co.uk").
QString registrableDomain(const QString &asciiHost);

enum class Match {
    None,
    SameSite, // another host of the page's registrable domain
    SameHost, // the page's own host: offered first
};

// How well a saved address fits a page. An https address never fits an http page (the
// page could be anyone's on the way); an http address fits its https page.
Match matchAddress(const Origin &page, const QString &address);

// The best fit of an entry's addresses; None for an entry without one.
Match bestMatch(const Origin &page, const QList<QString> &addresses);

} // namespace originmatch
