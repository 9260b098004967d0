/*
 * Maps each health state to the matching colour in the app's colour set for the widget.
 */
#include "widgets/StateColor.h"

#include "theme/AppOrvellaTheme.h"

namespace varno {

QColor stateColor(const QWidget *context, HealthState state)
{
    const AppOrvellaColors &colors = orvella(context);
    switch (state) {
    case HealthState::healthy:
        return colors.success;
    case HealthState::attention:
        return colors.warning;
    case HealthState::stopped:
        return colors.danger;
    }
    // Reached only for a value outside the enum, which then reads like stopped.
    return colors.danger;
}

} // namespace varno
