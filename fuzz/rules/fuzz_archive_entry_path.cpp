// Entry names of a release archive come from the download: whatever a name holds, an
// accepted one must stay inside the extraction folder on Windows and on Linux.
#include "core/update/archive_entry_path.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<ArchiveEntryPath> entry = archiveEntryPath(name);
    if (!entry)
        return 0;
    const QString &path = entry->relativePath;
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u'\\') || path.contains(u':'))
        std::abort();
    for (const QString &piece : path.split(u'/')) {
        if (piece.isEmpty() || piece == u"." || piece == u"..")
            std::abort();
    }
    return 0;
}
