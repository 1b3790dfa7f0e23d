/*
 * Computes the popup's corner in two steps that share iconPlaced(): a wished position first, then
 * a correction that keeps it on the screen.
 */
#include "app/tray/compact_placement.h"

#include <algorithm>

namespace CompactPlacement {

bool iconPlaced(const QRect &iconBounds)
{
    return iconBounds.width() > 0 && iconBounds.height() > 0 && iconBounds.topLeft() != QPoint(0, 0);
}

QPoint computeCompactPosition(const QRect &iconBounds, const QRect &workArea)
{
    if (iconPlaced(iconBounds)) {
        // QRect's centre rounds down for even widths; the icon's true centre is wanted.
        const int centreX = iconBounds.x() + iconBounds.width() / 2;
        // An icon at (1800, 1040), 24 wide, has its centre at 1812, which puts the popup at (1632,
        // 552).
        return {centreX - popupSize.width() / 2, iconBounds.y() - popupSize.height() - iconGap};
    }
    return {workArea.x() + (workArea.width() - popupSize.width()) / 2,
        workArea.y() + (workArea.height() - popupSize.height()) / 2};
}

QPoint keepOnScreen(QPoint topLeft, const QRect &iconBounds, const QRect &screen)
{
    if (!screen.isValid())
        return topLeft;
    if (topLeft.y() < screen.y() && iconPlaced(iconBounds))
        topLeft.setY(iconBounds.y() + iconBounds.height() + iconGap);
    const int maxX = screen.x() + screen.width() - popupSize.width();
    const int maxY = screen.y() + screen.height() - popupSize.height();
    // The lower bound is applied last, so on a screen smaller than the popup the top-left corner
    // stays visible: height 400 gives maxY -80, and y becomes 0.
    return {std::max(screen.x(), std::min(topLeft.x(), maxX)), std::max(screen.y(), std::min(topLeft.y(), maxY))};
}

} // namespace CompactPlacement
