// A backup file comes from anywhere. Any bytes must read or be refused with an
// ImportError, never crash or hang: the header is read first, and only a file asking for
// few iterations goes on to the derivation, the check, the MAC and the entries (seeds are
// written with the password "password" and one iteration, so mutations reach past the MAC).
#include "core/io/backup_file.h"
#include "core/io/import_error.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView file(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        if (backup_file::readHeader(file).iterations > 16)
            return 0;
        backup_file::read(file, QStringLiteral("password"));
    } catch (const ImportError &) { }
    return 0;
}
