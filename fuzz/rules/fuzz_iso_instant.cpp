// Creation times come from the backend's rows: any text must give an instant or none.
#include "core/vault/iso_instant.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const bool instant = parseIsoInstant(text).has_value();
    if (instant != parseIsoDateTime(text).has_value())
        std::abort();
    return 0;
}
