/*
 * Names and writes a module's TXT export. spedExportFileName builds the name from the module
 * prefix, an optional "_RAIZ_" part, the year and the zero-padded month. writeSpedExportFile tests
 * the reply status, joins the folder and the name, then awaits a worker-thread write of the body.
 */
#include "features/sped/SpedExport.h"

#include "helpers/Async.h"
#include "helpers/Clock.h"
#include "platform/Platform.h"

namespace varno {

QString spedExportFileName(
    SpedModuleKind kind, const std::optional<QDate> &fiscalDate, const std::optional<QString> &cnpjRoot)
{
    // The consolidation's fiscal date wins; without one, today's clock date is used.
    const QDate date = fiscalDate ? *fiscalDate : Clock::now().date();
    const QString digits = onlyDigits(cnpjRoot.value_or(QString()));
    // Fewer than 8 digits drops the root part; "1234567890" gives "_RAIZ_12345678". Month 3 pads
    // to "03".
    const QString rootPart = digits.size() >= 8 ? QStringLiteral("_RAIZ_") + digits.left(8) : QString();
    const QString prefix =
        kind == SpedModuleKind::icmsIpi ? QStringLiteral("SPED_ICMS_IPI") : QStringLiteral("EFD_CONTRIBUICOES");
    return prefix + rootPart + u'_' + QString::number(date.year())
        + QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0')) + QStringLiteral(".txt");
}

QCoro::Task<> writeSpedExportFile(std::optional<QString> cnpjRoot, QString folder, SpedModuleKind kind,
    HttpResponse reply, std::optional<SpedConsolidation> consolidation)
{
    // Tested first, so a refused export names and writes no file.
    reply.throwUnlessSuccess();
    QStringList parts;
    parts.append(folder);
    parts.append(spedExportFileName(kind, consolidation ? consolidation->fiscalDate : std::nullopt, cnpjRoot));
    const QString path = platform::joinPath(parts);
    // A folder on a network share may stall: the UI thread only waits.
    std::shared_ptr<platform::FileSystem> files = platform::services().files;
    // The body, path and files handle are captured by value, so the worker holds its own copies
    // while the coroutine is suspended.
    QByteArray bytes = std::move(reply.body);
    auto write = [files, path, bytes] { files->writeBytes(path, bytes); };
    QCoro::Task<> writing = runInThread(std::move(write));
    co_await std::move(writing);
}

} // namespace varno
