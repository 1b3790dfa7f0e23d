/*
 * Keeps one process-wide set of open dialogs, keyed by address, and emits changed() only when the
 * set really changes.
 */
#include "app/data/open_data_dialogs.h"

OpenDataDialogs &OpenDataDialogs::instance()
{
    static OpenDataDialogs dialogs;
    return dialogs;
}

void OpenDataDialogs::set(const void *dialog, bool open)
{
    const bool had = m_open.contains(dialog);
    if (open == had)
        return;
    if (open)
        m_open.insert(dialog);
    else
        m_open.remove(dialog);
    emit changed();
}
