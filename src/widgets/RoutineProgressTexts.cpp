/*
 * Builds the progress box's lines from one activity document. Counters are read as clamped whole
 * numbers, the elapsed time joins the title, and the routine key and status decide which lines are
 * filled. A product-send routine never counts as applying, so it gets no bar fraction and no
 * analysis lines, only its accepted and not-sent summary. Other routines show the analysis
 * percentage and the unchanged, skipped and failure lines only while applying with a total of at
 * least one.
 */
#include "widgets/RoutineProgressTexts.h"

#include "helpers/Saturating.h"
#include "helpers/Texts.h"

#include <algorithm>

namespace varno {

namespace {

const QString productSendKey = QStringLiteral("varnofiscal-sped-0200");

QString entryText(const Json &progress, const char *key)
{
    return jsonText(jsonAt(progress, key));
}

} // namespace

qint64 routineProgressCount(const Json &progress, const char *key)
{
    bool ok = false;
    const qint64 value = entryText(progress, key).trimmed().toLongLong(&ok);
    if (!ok)
        return 0;
    // Example: "-5" parses but reads 0, and "3.5" fails toLongLong and also reads 0.
    return std::max<qint64>(0, saturatingNarrow<qint32>(value));
}

QString routineElapsedText(std::chrono::milliseconds elapsed)
{
    const qint64 seconds = std::max<qint64>(0, std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
    // Example: 125 s reads "2min 05s". The seconds are padded to two digits; the minutes are never
    // wrapped into hours.
    return QStringLiteral("%1min %2s").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

RoutineProgressTexts routineProgressTexts(
    const QString &title, const QString &message, const Json &progress, std::chrono::milliseconds elapsed)
{
    const bool productSend = entryText(progress, "key") == productSendKey;
    const QString status = entryText(progress, "status");
    const qint64 total = routineProgressCount(progress, "productsTotal");
    const qint64 analysed = routineProgressCount(progress, "productsAnalyzed");
    const qint64 applied = routineProgressCount(progress, "productsApplied");
    const qint64 changed = routineProgressCount(progress, "productsChanged");
    const qint64 skipped = routineProgressCount(progress, "productsSkipped");
    const qint64 failed = routineProgressCount(progress, "productsFailed");
    // Requiring total >= 1 keeps the divisions below from dividing by zero.
    const bool applying = !productSend && status == QLatin1String("applying") && total >= 1;
    // This counts the applied products that were not changed. The clamp gives 0 rather than a
    // negative value when a document reports more changed than applied.
    const qint64 unchanged = std::clamp<qint64>(applied - changed, 0, applied);

    RoutineProgressTexts texts;
    texts.titleLine = title + QStringLiteral(" · ") + routineElapsedText(elapsed);
    if (applying) {
        // Clamping to total keeps the fraction at most 1 and the percentage at most 100. For
        // example, 150 analysed of 100 reads 100 %, while the line still prints the raw 150.
        const qint64 done = std::clamp<qint64>(analysed, 0, total);
        texts.fraction = double(done) / double(total);
        // Whole-number arithmetic: 29 of 100 must read 29 %, which the
        // floating-point product 0.29 * 100 would floor to 28.
        const qint64 percent = done * 100 / total;
        texts.analysisLine = formatOperationalCount(analysed) + QStringLiteral(" de ") + formatOperationalCount(total)
            + QStringLiteral(" análises concluídas nesta etapa (") + QString::number(percent) + QStringLiteral("%)");
    }
    // While applying, the analysis line takes the message's place.
    if (!message.isEmpty() && !applying)
        texts.messageLine = message;
    if (applying && unchanged > 0)
        texts.unchangedLine = formatOperationalCount(unchanged)
            + QStringLiteral(" análises sem mudança: os dados já coincidiam com o retorno.");
    if (applying && skipped > 0)
        texts.skippedLine =
            formatOperationalCount(skipped) + QStringLiteral(" análises ignoradas ou sem aplicação nesta etapa.");
    if (status != QLatin1String("unavailable")) {
        if (productSend)
            texts.summaryLine = QString::number(applied) + QStringLiteral(" produtos aceitos pela VarnoFiscal · ")
                + QString::number(skipped) + QStringLiteral(" não enviados");
        else
            texts.summaryLine = formatOperationalCount(routineProgressCount(progress, "returnedItems"))
                + QStringLiteral(" registros recebidos · ") + formatOperationalCount(changed)
                + QStringLiteral(" atualizações gravadas · ") + formatOperationalCount(failed)
                + QStringLiteral(" aplicações não concluídas");
    }
    if (applying && failed > 0)
        texts.failureHintLine = QStringLiteral("Para ver o motivo: Produtos → Pendências de aplicação → Ver motivo.");
    const QString branch = entryText(progress, "currentBranchName").trimmed();
    if (!branch.isEmpty())
        texts.branchLine = QStringLiteral("Filial: ") + branch;
    return texts;
}

} // namespace varno
