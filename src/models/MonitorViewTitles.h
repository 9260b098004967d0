#pragma once

#include "models/MonitorView.h"

#include <QString>

namespace varno {

// The title a screen is shown under.
QString monitorViewTitle(MonitorView view);

} // namespace varno
