#pragma once

#include <QRect>

namespace varno::kit {

// Where the open list of a dropdown goes, all rectangles in one coordinate
// system (the window's client area and the trigger, usually global).
// The height of one row of the list, the panel's measure and the popup's.
constexpr int dropdownRowHeight = 42;

struct DropdownPlacement {
    bool opensUpward = false;
    QRect panel;
};

// The height the placement decision assumes: 44 per item, 44 up to maxHeight.
int dropdownEstimatedHeight(int itemCount, int maxHeight);

// The real height of the list: 6 above and below, 42 per row, 2 between rows,
// never more than maxHeight (the rows scroll then).
int dropdownPanelHeight(int itemCount, int maxHeight);

// Below the trigger when there is room for the estimate plus 12; otherwise
// towards the side with more room. The list is shortened to the room on that
// side and kept inside the window, so it is never cut off at a window edge.
DropdownPlacement placeDropdown(const QRect &window, const QRect &trigger, int itemCount, int maxHeight);

} // namespace varno::kit
