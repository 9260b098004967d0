#pragma once

#include "orvella_gallery/theme/Theme.h"

namespace varno {

// The control kit's own base theme: the seeded light scheme, the type scale
// and the kit's filled, outlined input look; everything else is the default
// for that scheme.
class OrvellaTheme final {
public:
    OrvellaTheme() = delete;

    // Built afresh on every call.
    static Theme light();
};

} // namespace varno
