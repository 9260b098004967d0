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

const char *failureKind(const std::exception &error)
{
    if (dynamic_cast<const TimeoutError *>(&error))
        return "tempo esgotado";
    if (dynamic_cast<const ConnectionError *>(&error))
        return "sem conexao";
    if (dynamic_cast<const FormatError *>(&error))
        return "resposta ilegivel";
    if (dynamic_cast<const StateError *>(&error))
        return "estado invalido";
    if (dynamic_cast<const OperationError *>(&error))
        return "operacao recusada";
    return "falha inesperada";
}

} // namespace varno
