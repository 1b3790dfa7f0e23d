// Arbitrary text as a page's address and as a saved address. Whatever parses has a host
// in lower-case ASCII and a port; a page always matches its own address.
#include "core/browser/origin_match.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype split = text.indexOf(QLatin1Char('\n'));
    const QString page = split < 0 ? text : text.left(split);
    const QString address = split < 0 ? text : text.mid(split + 1);

    if (const auto origin = originmatch::parseOrigin(page)) {
        if (origin->host.isEmpty() || origin->host != origin->host.toLower() || origin->port < 0
            || origin->port > 65535)
            std::abort();
        for (const QChar c : origin->host)
            if (c.unicode() > 0x7f)
                std::abort();
        if (originmatch::matchAddress(*origin, page) != originmatch::Match::SameHost)
            std::abort();
        originmatch::matchAddress(*origin, address);
    }
    return 0;
}
