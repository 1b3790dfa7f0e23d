#include "app/tray/compact_placement.h"

#include <algorithm>

namespace CompactPlacement {

QPoint computeCompactPosition(const QRect &iconBounds, const QRect &workArea)
{
    if (iconBounds.width() > 0) {
        // QRect's centre rounds down for even widths; the icon's true centre is wanted.
        const int centreX = iconBounds.x() + iconBounds.width() / 2;
        return {centreX - popupSize.width() / 2, iconBounds.y() - popupSize.height() - iconGap};
    }
    return {workArea.x() + workArea.width() - popupSize.width(), workArea.y() + workArea.height() - popupSize.height()};
}

QPoint keepOnScreen(QPoint topLeft, const QRect &iconBounds, const QRect &screen)
{
    if (!screen.isValid())
        return topLeft;
    if (topLeft.y() < screen.y() && iconBounds.width() > 0)
        topLeft.setY(iconBounds.y() + iconBounds.height() + iconGap);
    const int maxX = screen.x() + screen.width() - popupSize.width();
    const int maxY = screen.y() + screen.height() - popupSize.height();
    return {std::max(screen.x(), std::min(topLeft.x(), maxX)), std::max(screen.y(), std::min(topLeft.y(), maxY))};
}

} // namespace CompactPlacement
