#pragma once

#include "orvella_gallery/theme/Theme.h"

namespace varno {

// The theme put around the whole shell in a dense window: compact density,
// a smaller type scale, smaller icon buttons and tighter cards and buttons,
// derived from whichever theme (light or dark) is current.
Theme denseViewportTheme(const Theme &theme);

} // namespace varno
