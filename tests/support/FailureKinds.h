#pragma once

#include "helpers/Failures.h"

#include <QString>

#include <exception>
#include <stdexcept>

namespace varno::testing {

// A failure of the kind a test table names: timeout, connection, operation,
// format or state (the console's own failures), std (a standard exception),
// and anything else for a thrown value that is no exception at all.
inline std::exception_ptr failureOf(const QString &kind, const QString &message)
{
    if (kind == QLatin1String("timeout"))
        return std::make_exception_ptr(TimeoutError(message));
    if (kind == QLatin1String("connection"))
        return std::make_exception_ptr(ConnectionError(message));
    if (kind == QLatin1String("operation"))
        return std::make_exception_ptr(OperationError(message));
    if (kind == QLatin1String("format"))
        return std::make_exception_ptr(FormatError(message));
    if (kind == QLatin1String("state"))
        return std::make_exception_ptr(StateError(message));
    if (kind == QLatin1String("std"))
        return std::make_exception_ptr(std::runtime_error(message.toStdString()));
    return std::make_exception_ptr(42);
}

} // namespace varno::testing
