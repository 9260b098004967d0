/*
 * Reads one branch diagnostic. The status goes through healthStateFromApi, so an absent or unknown
 * status becomes stopped, and the last check time stays empty when missing.
 */
#include "models/BranchDiagnostic.h"

#include "helpers/Dates.h"
#include "helpers/JsonReaders.h"

namespace varno {

BranchDiagnostic BranchDiagnostic::fromJson(const Json &object)
{
    BranchDiagnostic diagnostic;
    diagnostic.branchId = textOf(object, "branchId");
    diagnostic.status = healthStateFromApi(firstText(object, { "status" }));
    diagnostic.summary = textOf(object, "summary");
    diagnostic.lastReturnCheckAt = readDate(jsonAt(object, "lastReturnCheckAt"));
    // The counters use readPricingInt rather than the strict integer reader used for branch
    // counters.
    diagnostic.pendingFiscalDocuments = readPricingInt(jsonAt(object, "pendingFiscalDocuments"));
    diagnostic.failedReturnApplications = readPricingInt(jsonAt(object, "failedReturnApplications"));
    return diagnostic;
}

} // namespace varno
