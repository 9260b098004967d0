#pragma once

#include "support/FakeBackend.h"

#include <QString>

#include <optional>

namespace varno::testing {

// What every suite that talks to the fake backend sets up once and puts back
// between its cases: the backend on the real ports, the console's own HTTP
// client pointed at them, and the clock.
//
//   BackendFixture fixture_;
//   FakeBackend &backend_ = fixture_.backend;
//
//   void initTestCase() { QVERIFY(fixture_.start()); }
//   void init() { QVERIFY(fixture_.reset()); /* this case's routes */ }
//   void cleanup() { fixture_.cleanup(); }
//
// The process-wide client lives as long as the fixture, so that nothing the
// suite started can reach it after the backend is gone.
class BackendFixture final {
public:
    struct Setup {
        bool plainPorts = true; // 5038 and 5045
        std::optional<int> tlsPort; // the same routes over HTTPS on this port too
        // Installs the console's process-wide client; suites that build
        // their own clients go without it.
        bool processClient = true;
        // The process client's control key; none reads the installed key file.
        std::optional<QString> controlKey;
    };

    BackendFixture() = default;
    ~BackendFixture();
    BackendFixture(const BackendFixture &) = delete;
    BackendFixture &operator=(const BackendFixture &) = delete;

    // For initTestCase: binds the ports and installs the client. False when
    // a port stays taken.
    [[nodiscard]] bool start(Setup setup);
    [[nodiscard]] bool start() { return start(Setup {}); }
    // For init: waits until what the previous case left on the wire is
    // answered, puts the clock back and forgets every route and request.
    // False when the backend never went quiet.
    [[nodiscard]] bool reset();
    // For cleanup (or cleanupTestCase): puts the clock back, so that no
    // case's time reaches the next one or the suite's end.
    void cleanup();

    FakeBackend backend;

private:
    bool ownsClient_ = false;
};

} // namespace varno::testing
