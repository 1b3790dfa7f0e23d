#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The compact popup: a small borderless window over the tray icon.
namespace CompactPlacement {
inline constexpr QSize popupSize {360, 480};
// Between the popup's bottom edge and the icon's top edge.
inline constexpr int iconGap = 8;

// Whether `iconBounds` says where the tray icon is. Qt reports an empty rectangle, or one
// at the screen's origin, until the tray host has placed the icon.
bool iconPlaced(const QRect &iconBounds);

// Where the popup's top-left corner goes (logical pixels): centred over the tray icon
// when it is placed, otherwise centred in `workArea` (the screen under the pointer minus
// the taskbar), as a launch by the popup's shortcut opens it where there is no tray.
QPoint computeCompactPosition(const QRect &iconBounds, const QRect &workArea);

// The popup at `topLeft`, moved as little as needed to lie whole inside `screen`: an icon
// near the screen's corner would otherwise leave part of the popup off the screen. With
// the tray along the top edge the popup opens below the icon instead of over it.
QPoint keepOnScreen(QPoint topLeft, const QRect &iconBounds, const QRect &screen);
} // namespace CompactPlacement
