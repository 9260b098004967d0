/*
 * Turns a caught failure into the Portuguese text the operator sees. A sequence-table error,
 * recognised either by the fixed notice or by the name seg_tabela next to an error marker, becomes
 * one notice. Otherwise a time-out and a lost connection each get their own advice, and anything
 * else quotes the failure's text form. Both formatConnectionError overloads end in formatFailure,
 * which checks for the sequence notice before looking at the exception's type.
 */
#include "helpers/FailureTexts.h"

#include "helpers/Failures.h"

#include <QStringList>

namespace varno {

namespace {

const QString &sequenceNotice()
{
    static const QString text = QStringLiteral("sequencia está corrompida, verifique a tabela");
    return text;
}

// error is null when what was thrown is no exception: then only its text form
// can tell a sequence-table error apart.
QString formatFailure(const QString &textForm, const std::exception *error)
{
    // The sequence check comes first, so a time-out or connection error whose text carries a
    // sequence-table error still shows the notice. startsWith is enough because the notice
    // function returns the text from the notice on, the bare notice, or the text unchanged.
    const QString notice = vireveveSequenceNotice(textForm);
    if (notice.startsWith(sequenceNotice()))
        return notice;
    if (dynamic_cast<const TimeoutError *>(error))
        return QStringLiteral("Nao foi possivel conectar ao Vireveve dentro do tempo esperado. Confira o arquivo "
                              "C:\\Brevan\\Vireveve\\conexao.xml e a rede.");
    if (const auto *connection = dynamic_cast<const ConnectionError *>(error))
        return QStringLiteral("Nao foi possivel falar com o monitor local. Confira se a API esta aberta e tente "
                              "novamente. Detalhe: ")
            + connection->message();
    return QStringLiteral("Nao foi possivel validar a conexao com o Vireveve. Detalhe: ") + textForm;
}

} // namespace

QString vireveveSequenceNotice(const QString &text)
{
    // Case-insensitive search on the text itself keeps the position valid in
    // the original, whatever lower-casing would do to its length.
    const qsizetype at = text.indexOf(sequenceNotice(), 0, Qt::CaseInsensitive);
    // For example, "falha: sequencia está corrompida, verifique a tabela" gives back the text from
    // the notice onward, without the prefix.
    if (at >= 0)
        return text.mid(at);
    // A text that does not name seg_tabela comes back unchanged, whatever markers it holds.
    if (!text.contains(QLatin1String("seg_tabela"), Qt::CaseInsensitive))
        return text;
    static const QStringList markers {
        QStringLiteral("erro"),
        QStringLiteral("error"),
        QStringLiteral("falta"),
        QStringLiteral("nao existe"),
        QStringLiteral("não existe"),
        QStringLiteral("atrasada"),
        QStringLiteral("concorrentes"),
        QStringLiteral("corrompida"),
        QStringLiteral("permission denied"),
    };
    // Markers match anywhere in the text, ignoring case; the first hit gives the bare notice.
    for (const QString &marker : markers)
        if (text.contains(marker, Qt::CaseInsensitive))
            return sequenceNotice();
    return text;
}

QString formatConnectionError(const std::exception &error)
{
    return formatFailure(failureText(error), &error);
}

QString formatConnectionError(std::exception_ptr error)
{
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &caught) {
            return formatConnectionError(caught);
        } catch (...) {
        }
    }
    // A null pointer, or a thrown value that is no std::exception, reaches here with a null error.
    // Only the sequence check and the generic text can then apply.
    return formatFailure(failureText(error), nullptr);
}

} // namespace varno
