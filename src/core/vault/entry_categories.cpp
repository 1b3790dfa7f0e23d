/*
 * Holds the fixed category list and matches typed names against it.
 */
#include "core/vault/entry_categories.h"

namespace entry_categories {

const QStringList &choices()
{
    static const QStringList categories {QStringLiteral("Login"), QStringLiteral("Email"), QStringLiteral("Social"),
        QStringLiteral("Lavoro"), QStringLiteral("Banca"), QStringLiteral("Wifi"), QStringLiteral("Altro")};
    return categories;
}

std::optional<QString> choiceFor(const QString &name)
{
    // Returns the list's own spelling; nothing is trimmed, so "banca " with a trailing space finds
    // none.
    for (const QString &choice : choices()) {
        if (choice.compare(name, Qt::CaseInsensitive) == 0)
            return choice;
    }
    return std::nullopt;
}

} // namespace entry_categories
