#include "core/vault/entry_address.h"

#include <QRegularExpression>

namespace entry_address {
namespace {

bool hasScheme(const QString &text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    // "example.org:8443" starts like a scheme too: a port is digits only up to the end or a "/".
    static const QRegularExpression hostAndPort(QStringLiteral("^[^:/]+:[0-9]+(/|$)"));
    return scheme.match(text).hasMatch() && !hostAndPort.match(text).hasMatch();
}

QUrl parsed(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QRegularExpression(QStringLiteral("\\s"))))
        return {};
    const QUrl url(hasScheme(trimmed) ? trimmed : QStringLiteral("https://") + trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")))
        return {};
    // A name needs a dot or to be "localhost"; an address in brackets is an IPv6 one.
    const QString name = url.host(QUrl::FullyEncoded);
    static const QRegularExpression label(QStringLiteral("^[a-z0-9]([a-z0-9-]*[a-z0-9])?$"));
    if (name.isEmpty())
        return {};
    if (name != QStringLiteral("localhost") && !name.contains(u':')) {
        const QStringList labels = name.split(u'.');
        if (labels.size() < 2)
            return {};
        for (const QString &part : labels) {
            if (!label.match(part).hasMatch())
                return {};
        }
    }
    return url;
}

} // namespace

std::optional<QString> validated(const QString &text)
{
    if (!parsed(text).isValid())
        return std::nullopt;
    return text.trimmed();
}

QUrl openable(const QString &address)
{
    return parsed(address);
}

QString host(const QString &address)
{
    const QUrl url = parsed(address);
    return url.isValid() ? url.host(QUrl::FullyEncoded) : QString();
}

} // namespace entry_address
