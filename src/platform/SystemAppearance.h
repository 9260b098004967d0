#pragma once

#include <optional>

namespace varno::platform {

// Whether the system asks applications for dark colours: true or false where
// the system tells it, absent where it cannot be told.
std::optional<bool> systemPrefersDarkColors();

} // namespace varno::platform
