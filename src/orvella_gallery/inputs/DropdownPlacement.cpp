/*
 * Decides where a dropdown's open list goes, using only integer rectangles in one shared
 * coordinate system. placeDropdown picks a side using the rough estimate from
 * dropdownEstimatedHeight. It sizes the panel with the exact height from dropdownPanelHeight and
 * then clamps the panel inside the window.
 */
#include "orvella_gallery/inputs/DropdownPlacement.h"

#include <algorithm>

namespace varno::kit {

namespace {
constexpr int itemEstimate = 44;
constexpr int rowGap = 2;
constexpr int panelPadding = 6;
constexpr int gapBelow = 6;
constexpr int gapAbove = 8;
} // namespace

// Zero or negative counts still give one row, 44. For example, 5 items with maxHeight 300 give
// 220, and 10 items are capped at 300. A maxHeight below 44 is raised to 44 so the clamp bounds
// stay ordered.
int dropdownEstimatedHeight(int itemCount, int maxHeight)
{
    return std::clamp(itemEstimate * std::max(itemCount, 0), itemEstimate, std::max(maxHeight, itemEstimate));
}

int dropdownPanelHeight(int itemCount, int maxHeight)
{
    const int rows = std::max(itemCount, 0);
    // For example, 3 rows give 12 + 126 + 4 = 142. 0 rows give just the 12 of padding, since the
    // gap term never goes negative.
    const int natural = 2 * panelPadding + rows * dropdownRowHeight + std::max(rows - 1, 0) * rowGap;
    return std::min(natural, maxHeight);
}

DropdownPlacement placeDropdown(const QRect &window, const QRect &trigger, int itemCount, int maxHeight)
{
    const int windowTop = window.y();
    const int windowBottom = window.y() + window.height();
    const int triggerTop = trigger.y();
    const int triggerBottom = trigger.y() + trigger.height();
    const int spaceBelow = windowBottom - triggerBottom;
    const int spaceAbove = triggerTop - windowTop;
    const int estimate = dropdownEstimatedHeight(itemCount, maxHeight);

    DropdownPlacement placement;
    // For example, a window from 0 to 800 with the trigger from 652 to 700 and 5 items: 100 below
    // < 232 and 652 above > 100, so the list opens upward.
    placement.opensUpward = spaceBelow < estimate + 12 && spaceAbove > spaceBelow;

    const int room = placement.opensUpward ? spaceAbove - gapAbove : spaceBelow - gapBelow;
    // The panel is never shorter than its two paddings, even when the room is negative.
    int height = std::min(dropdownPanelHeight(itemCount, maxHeight), std::max(room, 2 * panelPadding));
    // Capping at the window height keeps the clamp's lower bound at or below its upper bound.
    height = std::min(height, window.height());
    int top = placement.opensUpward ? triggerTop - gapAbove - height : triggerBottom + gapBelow;
    top = std::clamp(top, windowTop, windowBottom - height);

    const int width = std::min(trigger.width(), window.width());
    // The list is as wide as the trigger and is moved sideways to stay inside the window.
    const int left = std::clamp(trigger.x(), window.x(), window.x() + window.width() - width);
    placement.panel = QRect(left, top, width, height);
    return placement;
}

} // namespace varno::kit
