#pragma once

#include "models/BranchConfig.h"

#include <QColor>

class QWidget;

namespace varno {

// The colour of a health state in the widget's colour set: success, warning
// or danger.
QColor stateColor(const QWidget *context, HealthState state);

} // namespace varno
