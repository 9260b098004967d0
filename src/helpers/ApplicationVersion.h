#pragma once

#include <QString>

namespace varno {

// The console's own version, "1.0.9+70": the version pill shows it after a
// "v", and the update check offers only what is newer than it.
const QString &applicationVersionText();

} // namespace varno
