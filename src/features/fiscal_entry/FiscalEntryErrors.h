#pragma once

#include <QString>

#include <exception>

namespace varno {

struct HttpResponse;

namespace fiscal_entry_errors {
inline const QString fixedSentence = QStringLiteral("Nao foi possivel concluir a operacao.");
inline const QString reasonPrefix = QStringLiteral("Nao foi possivel concluir a operacao.\n\nMotivo: ");
inline const QString timeoutText = QStringLiteral("Tempo limite atingido ao falar com o monitor local.");
// Also shown on its own by actions whose request got no reply.
inline const QString fallbackText = QStringLiteral("Opa! A comunicação não funcionou.");
inline const QString fieldSizeText = QStringLiteral(
    "Algum campo enviado ao Vireveve excedeu o tamanho permitido. Atualize o monitor e tente novamente.");
inline const QString localKeyText = QStringLiteral(
    "A atualizacao local nao foi concluida. O Monitor reiniciou sem a chave de protecao local. Finalize o reparo "
    "ou a atualizacao completa do VorideradoVarno e tente novamente.");
} // namespace fiscal_entry_errors

// The error toast of a reply with a status of 400 or more: the reason prefix
// and the detail of its body.
QString formatFiscalEntryHttpError(const HttpResponse &response);

// The error toast of a thrown failure: a time-out by its type, anything else
// by its text form without the "Bad state:", "Exception:" and "Invalid
// argument(s):" prefixes. Never throws.
QString formatFiscalEntryClientError(std::exception_ptr error);
QString formatFiscalEntryClientError(const std::exception &error);

// The detail of an error body: the first of "message", "detail", "title",
// "error" of a JSON object, else the texts under its "errors", a JSON text
// itself, or the first telling line of a raw body (a database's MessageText,
// a stack trace's first line), at most 280 characters.
QString extractFiscalEntryErrorDetail(const QString &text);

} // namespace varno
