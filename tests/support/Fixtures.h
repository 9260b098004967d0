#pragma once

#include "helpers/Json.h"

#include <QByteArray>
#include <QString>

namespace varno::testing {

// The text of a file under tests/fixtures, for tests that need fixtures but no
// backend (defined with the fake backend's support code).
QByteArray fixtureBytes(const QString &relativePath);
Json fixtureJson(const QString &relativePath);

} // namespace varno::testing
