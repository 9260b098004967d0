#include "helpers/Failures.h"

namespace varno {

QString failureText(std::exception_ptr error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        return failureText(caught);
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
}

QString failureText(const std::exception &error)
{
    if (const auto *failure = dynamic_cast<const Failure *>(&error))
        return failure->text();
    return QString::fromUtf8(error.what());
}

} // namespace varno
