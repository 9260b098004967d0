/*
 * Builds the pricing screen as a new PricingView under the given parent.
 */
#include "features/MonitorScreens.h"
#include "features/pricing/PricingView.h"

namespace varno {

QWidget *buildPricingView(QWidget *parent)
{
    return new PricingView(parent);
}

} // namespace varno
