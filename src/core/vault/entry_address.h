#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The web addresses of an entry: an http(s) address, or a bare host ("example.org",
// "mail.example.org:8443/login") that opens as https.
namespace entry_address {

// The address trimmed, or none when it is neither: another scheme (ftp:, javascript:,
// file:), no host, spaces inside, a host that is no name or number.
std::optional<QString> validated(const QString &text);

// What the system browser opens for a validated address; an empty URL for anything else.
QUrl openable(const QString &address);

// The address's host in lower case, in its ASCII (punycode) form; empty for an address
// that is not valid.
QString host(const QString &address);

} // namespace entry_address
