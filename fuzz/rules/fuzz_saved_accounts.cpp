// SAVED_ACCOUNTS comes back from the secure store, where anything may have been left:
// any text must read as a list (empty when damaged), and what was read must write out
// and read back to the same stored text.
#include "core/accounts/saved_account.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<SavedAccount> accounts = SavedAccount::listFromJson(text);
    if (accounts.isEmpty())
        return 0;
    const QString stored = SavedAccount::encodeList(accounts);
    const QList<SavedAccount> again = SavedAccount::listFromJson(stored);
    if (again.size() != accounts.size() || SavedAccount::encodeList(again) != stored)
        std::abort();
    return 0;
}
