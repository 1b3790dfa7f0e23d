// An entry's extra document arrives from the backend (under the vault's MAC, but written
// by whichever client last saved the entry): any text must either read or be refused
// with EntryDocumentException, and what was read must write out and read back the same.
#include "core/vault/entry_extras.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    EntryExtras extras;
    try {
        extras = entry_document_json::read(text);
    } catch (const EntryDocumentException &) {
        return 0;
    }
    const QString written = entry_document_json::write(extras);
    if (!(entry_document_json::read(written) == extras) || entry_document_json::write(extras) != written)
        std::abort();
    return 0;
}
