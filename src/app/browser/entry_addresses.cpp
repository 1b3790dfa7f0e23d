/*
 * Copies the entry's URL list unchanged, empty when none are saved.
 */
#include "entry_addresses.h"

QStringList entryAddresses(const Passwords &entry)
{
    return entry.extras.urls;
}
