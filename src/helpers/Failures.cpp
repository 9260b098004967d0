/*
 * Describes whatever an operation threw in two ways. failureText, for messages, gives a Failure's
 * own text() with its kind prefix, or what() for any other exception. failureLogText, for logs,
 * keeps the message only for format, time-out and connection errors and puts a fixed text in place
 * of the rest. The exception_ptr overloads rethrow the failure and pass it on through
 * describeThrown.
 */
#include "helpers/Failures.h"

namespace varno {

namespace {
// Either description of whatever was thrown.
QString describeThrown(std::exception_ptr error, QString (*describe)(const std::exception &))
{
    // A null pointer gives an empty text.
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        return describe(caught);
    } catch (...) {
        // A thrown value that is no std::exception gets a fixed text.
        return QStringLiteral("Erro desconhecido");
    }
}
} // namespace

QString failureText(std::exception_ptr error)
{
    return describeThrown(std::move(error), [](const std::exception &caught) { return failureText(caught); });
}

QString failureText(const std::exception &error)
{
    if (const auto *failure = dynamic_cast<const Failure *>(&error))
        return failure->text();
    return QString::fromUtf8(error.what());
}

QString failureLogText(std::exception_ptr error)
{
    return describeThrown(std::move(error), [](const std::exception &caught) { return failureLogText(caught); });
}

QString failureLogText(const std::exception &error)
{
    // The static_cast holds because all three of these types derive from Failure.
    if (dynamic_cast<const FormatError *>(&error) || dynamic_cast<const TimeoutError *>(&error)
        || dynamic_cast<const ConnectionError *>(&error))
        return static_cast<const Failure &>(error).text();
    if (dynamic_cast<const OperationError *>(&error))
        return QStringLiteral("Exception (mensagem omitida)");
    if (dynamic_cast<const StateError *>(&error))
        return QStringLiteral("Bad state (mensagem omitida)");
    return QStringLiteral("Erro inesperado (mensagem omitida)");
}

} // namespace varno
