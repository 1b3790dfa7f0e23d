// A range answer comes from the network: any body must give a count, never a crash.
#include "core/health/pwned_range.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString answer = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)breachCountInRangeAnswer(answer, QStringLiteral("1E4C9B93F3F0682250B6CF8331B7EE68FD8"));
    return 0;
}
