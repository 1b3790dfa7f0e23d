#include "core/vault/category_icon.h"

namespace {

struct CategoryRow
{
    const char16_t *category;
    CategoryIcon icon;
};

constexpr CategoryRow kCategories[] = {
    {u"Login", CategoryIcon::Globe},
    {u"Wifi", CategoryIcon::Wifi},
    {u"Email", CategoryIcon::Email},
    {u"Social", CategoryIcon::Group},
    {u"Lavoro", CategoryIcon::Work},
    {u"Banca", CategoryIcon::Bank},
};

} // namespace

CategoryIcon categoryIcon(const QString &category)
{
    for (const CategoryRow &row : kCategories) {
        if (category == QStringView(row.category))
            return row.icon;
    }
    return CategoryIcon::Key;
}

QString categoryIconName(CategoryIcon icon)
{
    switch (icon) {
    case CategoryIcon::Globe:
        return QStringLiteral("globe");
    case CategoryIcon::Wifi:
        return QStringLiteral("wifi");
    case CategoryIcon::Email:
        return QStringLiteral("email");
    case CategoryIcon::Group:
        return QStringLiteral("group");
    case CategoryIcon::Work:
        return QStringLiteral("work");
    case CategoryIcon::Bank:
        return QStringLiteral("bank");
    case CategoryIcon::Key:
        break;
    }
    return QStringLiteral("key");
}
