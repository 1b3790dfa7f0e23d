#include "entry_addresses.h"

QStringList entryAddresses(const Passwords &)
{
    // Entries carry no addresses yet: none is offered to a page until they do.
    return {};
}
