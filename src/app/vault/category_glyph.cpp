/*
 * Names a category's glyph in two steps: categoryIcon() picks the icon and the switch its name.
 */
#include "app/vault/category_glyph.h"

#include "core/vault/category_icon.h"

QString categoryGlyph(const QString &category)
{
    switch (categoryIcon(category)) {
    case CategoryIcon::Globe:
        return QStringLiteral("public");
    case CategoryIcon::Wifi:
        return QStringLiteral("wifi");
    case CategoryIcon::Email:
        return QStringLiteral("email");
    case CategoryIcon::Group:
        return QStringLiteral("group");
    case CategoryIcon::Work:
        return QStringLiteral("work");
    case CategoryIcon::Bank:
        return QStringLiteral("account_balance");
    // Key shares the return below the switch, which also gives the function a result for any value
    // without a case.
    case CategoryIcon::Key:
        break;
    }
    return QStringLiteral("vpn_key");
}
