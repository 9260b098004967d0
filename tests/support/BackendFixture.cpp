/*
 * Starts the fake backend's listeners and, when Setup asks for it, installs the process-wide local
 * monitor client. The destructor removes that client only if this fixture installed it.
 */
#include "support/BackendFixture.h"

#include "api/LocalControlHttpClient.h"
#include "helpers/Clock.h"

#include <memory>

namespace varno::testing {

BackendFixture::~BackendFixture()
{
    if (ownsClient_)
        resetLocalMonitorHttpForTests();
}

bool BackendFixture::start(Setup setup)
{
    if (setup.plainPorts && !backend.start())
        return false;
    if (setup.tlsPort && !backend.startTls(*setup.tlsPort))
        return false;
    if (setup.processClient) {
        setLocalMonitorHttp(std::make_unique<LocalControlHttpClient>(setup.controlKey));
        ownsClient_ = true;
    }
    return true;
}

bool BackendFixture::reset()
{
    // The backend settles before routes are cleared, so late requests from the previous case are
    // still answered by that case's routes.
    const bool quiet = backend.settle();
    Clock::reset();
    backend.clearRoutes();
    backend.clearRequests();
    return quiet;
}

void BackendFixture::cleanup()
{
    Clock::reset();
}

} // namespace varno::testing
