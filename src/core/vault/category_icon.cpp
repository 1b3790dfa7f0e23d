/*
 * Looks a category text up in a small fixed table, stopping at the first match, and falls back to
 * the key icon, so "Altro" needs no row of its own.
 */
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
