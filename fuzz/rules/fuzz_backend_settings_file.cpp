// The user's backend settings file (~/.config/velandra/backend.conf): any text gives a
// configuration, and only the lines naming a setting change it.
#include "core/config/build_config.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const BuildConfig config = BuildConfig::fromSources(QProcessEnvironment(), text);
    if (!text.contains("VELANDRA_BACKEND_URL") && config.backendUrl != BuildConfig::compiledDefaults().backendUrl)
        std::abort();
    return 0;
}
