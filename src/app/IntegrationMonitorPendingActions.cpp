// The application update check; filled with the self-update flow. Until then
// it does nothing, so the start-up timer may already call it.
#include "app/IntegrationMonitorState.h"

namespace varno {

QCoro::Task<> IntegrationMonitorState::checkForApplicationUpdate()
{
    co_return;
}

} // namespace varno
