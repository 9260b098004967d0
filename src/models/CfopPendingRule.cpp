/*
 * Reads one pending CFOP rule from JSON; lists and counters come through the shared readers, and a
 * missing operation keeps its default.
 */
#include "models/CfopPendingRule.h"

#include "helpers/JsonReaders.h"

namespace varno {

CfopPendingRule CfopPendingRule::fromJson(const Json &object)
{
    CfopPendingRule rule;
    rule.branchId = textOf(object, "branchId");
    rule.branchName = textOf(object, "branchName");
    // The member's initial "V" is passed as the fallback, so an absent operation stays "V".
    rule.operation = textOf(object, "operation", rule.operation);
    rule.csts = jsonTextList(jsonAt(object, "csts"));
    rule.products = readPricingInt(jsonAt(object, "products"));
    rule.returns = readPricingInt(jsonAt(object, "returns"));
    rule.reason = textOf(object, "reason");
    rule.sampleProducts = jsonTextList(jsonAt(object, "sampleProducts"));
    return rule;
}

} // namespace varno
