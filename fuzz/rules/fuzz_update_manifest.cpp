// The update manifest comes from the network: any body must give an entry or none.
#include "core/update/platform_update_info.h"
#include "core/update/version_compare.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto entry = PlatformUpdateInfo::fromManifestJson(text)) {
        // A version that reads must compare consistently with itself.
        if (isNewerVersion(entry->version, entry->version))
            std::abort();
        (void)evaluateManifest(text, QStringLiteral("1.4.2"));
    }
    if (const auto entry = PlatformUpdateInfo::fromManifestJson(text, QStringLiteral("linux")))
        (void)entry->carriesSignature();
    (void)versionParts(text);
    (void)isNewerVersion(text, QStringLiteral("0.0.0"));
    return 0;
}
