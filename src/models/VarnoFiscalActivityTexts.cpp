/*
 * Turns the monitor API's routine progress documents, lock reservations and schedule texts into
 * the Portuguese lines the console shows. The progress line chooses between a sending-routine line
 * and the return summary, which appends the current product and per-module progress. The banner
 * chooses between a finished-routine title and the lock countdown. The two schedule helpers stand
 * alone: one validates a typed HH:mm, the other turns a looser time text into the next check after
 * now.
 */
#include "models/VarnoFiscalActivityTexts.h"

#include "helpers/JsonReaders.h"
#include "helpers/Texts.h"
#include "models/VarnoFiscalLockStatus.h"

#include <QRegularExpression>
#include <QStringList>

namespace varno {
namespace {

QString trimmedMember(const Json &document, const char *key)
{
    return jsonText(jsonAt(document, key)).trimmed();
}

} // namespace

QString varnoFiscalActivityFinishedTitle(
    const std::optional<QString> &statusText, const std::optional<QString> &titleText)
{
    // Both inputs are lower-cased so the matches below ignore case, and a missing status or title
    // acts as empty. A title containing "enviando produtos" marks the send routine and every other
    // title the return fetch; an unrecognised status gets the neutral "concluido" wording.
    const QString status = statusText.value_or(QString()).trimmed().toLower();
    const QString title = titleText.value_or(QString()).trimmed().toLower();
    if (title.contains(QLatin1String("enviando produtos"))) {
        if (status == QLatin1String("success"))
            return QStringLiteral("Produtos enviados");
        if (status == QLatin1String("attention"))
            return QStringLiteral("Produtos enviados com pendencias");
        if (status == QLatin1String("failed"))
            return QStringLiteral("Envio de produtos falhou");
        return QStringLiteral("Envio de produtos concluido");
    }
    if (status == QLatin1String("success"))
        return QStringLiteral("Respostas buscadas");
    if (status == QLatin1String("attention")) {
        // Under attention, a title mentioning checking, applying or returns (any text with
        // "retorn") means applications were left unfinished; e.g. title "Aplicando retornos"
        // yields the unfinished-applications title.
        const bool applying = title.contains(QLatin1String("conferindo")) || title.contains(QLatin1String("aplicando"))
            || title.contains(QLatin1String("retorn")) || title.contains(QLatin1String("buscando respostas"));
        return applying ? QStringLiteral("Retornos processados com aplicações não concluídas")
                        : QStringLiteral("Respostas processadas");
    }
    if (status == QLatin1String("failed"))
        return QStringLiteral("Busca de respostas falhou");
    return QStringLiteral("Busca de respostas concluida");
}

QString formatVarnoFiscalActivityProgress(const Json &document)
{
    const QString message = trimmedMember(document, "message");
    const QString key = trimmedMember(document, "key").toLower();
    // The key is lower-cased, so any casing of the send key counts. Other routines get the full
    // summary when any product counter is positive, else a received-items line, else the plain
    // message.
    if (key != QLatin1String(activityKeySend0200)) {
        const bool counted = jsonInt(document, { "productsTotal" }) > 0 || jsonInt(document, { "productsAnalyzed" }) > 0
            || jsonInt(document, { "productsChanged" }) > 0 || jsonInt(document, { "productsFailed" }) > 0;
        const qint64 returned = jsonInt(document, { "returnedItems" });
        if (counted)
            return formatReturnApplicationSummary(document, returned);
        if (returned > 0)
            return QString::number(returned) + QStringLiteral(" item(ns) recebidos. Tratando retornos no Vireveve.");
        return message;
    }

    QStringList parts;
    if (const qint64 applied = jsonInt(document, { "productsApplied" }); applied > 0)
        parts << QString::number(applied) + QStringLiteral(" produto(s) aceito(s)");
    if (const qint64 skipped = jsonInt(document, { "productsSkipped" }); skipped > 0)
        parts << QString::number(skipped) + QStringLiteral(" ignorado(s)");
    // Example: message "Enviando lote" with 3 applied and 2 skipped gives "Enviando lote 3
    // produto(s) aceito(s); 2 ignorado(s)."; with no positive counters the message stands alone,
    // and an empty message becomes the default sending line.
    const QString joined = parts.join(QStringLiteral("; "));
    if (message.isEmpty())
        return parts.isEmpty() ? QStringLiteral("Enviando dados para a VarnoFiscal.") : joined + QLatin1Char('.');
    return parts.isEmpty() ? message : message + QLatin1Char(' ') + joined + QLatin1Char('.');
}

QString formatReturnApplicationSummary(const Json &document, qint64 returnedItems)
{
    const qint64 total = jsonInt(document, { "productsTotal" });
    const qint64 analysed = jsonInt(document, { "productsAnalyzed" });
    const qint64 changed = jsonInt(document, { "productsChanged" });
    const qint64 failed = jsonInt(document, { "productsFailed" });
    const qint64 applied = jsonInt(document, { "productsApplied" });
    const qint64 skipped = jsonInt(document, { "productsSkipped" });
    // applied - changed, held between 0 and applied; worked out without the
    // subtraction, which wraps for counts near the 64-bit limits.
    const qint64 unchanged = changed <= 0 ? std::max<qint64>(applied, 0) : applied > changed ? applied - changed : 0;
    const auto fmt = [](qint64 count) { return formatOperationalCount(count); };

    QStringList sentences;
    if (returnedItems > 0)
        sentences << fmt(returnedItems) + QStringLiteral(" registros de retorno recebidos da VarnoFiscal.");
    // The analysis block appears once any product has been counted, and the changed-updates
    // sentence is written even at zero. Unchanged follows the cases above: applied 10 and changed
    // 4 give 6, applied 5 with changed 0 gives 5, applied 10 with changed 12 gives 0.
    if (total > 0 || analysed > 0) {
        sentences << fmt(analysed) + QStringLiteral(" de ") + fmt(total)
                + QStringLiteral(" análises de produtos concluídas nesta etapa.");
        sentences << fmt(changed) + QStringLiteral(" atualizações gravadas no Vireveve.");
        if (unchanged > 0)
            sentences << fmt(unchanged)
                    + QStringLiteral(" análises sem mudança: os dados já coincidiam com o retorno.");
        if (skipped > 0)
            sentences << fmt(skipped) + QStringLiteral(" análises ignoradas ou sem aplicação nesta etapa.");
        if (failed > 0)
            sentences << fmt(failed)
                    + QStringLiteral(" aplicações não concluídas. Para ver o motivo, vá a Produtos → "
                                     "Pendências de aplicação → Ver motivo.");
        // Fewer analysed than total, e.g. 40 of 100, adds the still-analysing sentence; equal or
        // higher counts leave it out.
        if (analysed < total)
            sentences << QStringLiteral("A integração está analisando os próximos itens.");
    }
    if (const QString current = formatCurrentProductProgress(document); !current.isEmpty())
        sentences << current;
    if (const QString modules = formatReturnProgressModules(jsonAt(document, "modules")); !modules.isEmpty())
        sentences << modules;
    return sentences.join(QLatin1Char(' '));
}

QString formatCurrentProductProgress(const Json &document)
{
    const QString description = trimmedMember(document, "currentProductDescription");
    // No line is produced without both a current index of at least 1 and a description. The
    // description goes through shorten with a limit of 52, and the code, when present, follows in
    // parentheses.
    if (jsonInt(document, { "currentProductIndex" }) < 1 || description.isEmpty())
        return {};
    QString text = QStringLiteral("Produto atual: ") + shorten(description, 52);
    if (const QString code = trimmedMember(document, "currentProductCode"); !code.isEmpty())
        text += QStringLiteral(" (cod. ") + code + QLatin1Char(')');
    return text + QLatin1Char('.');
}

QString formatReturnProgressModules(const Json &modules)
{
    if (!modules.is_array())
        return {};
    QStringList items;
    // Items that are not objects, lack a label or have no positive total are skipped. Analysed
    // counts are printed as given, so label "ICMS" with 3 analysed of 10 reads "ICMS: 3/10".
    for (const Json &item : modules) {
        if (!item.is_object())
            continue;
        const QString label = trimmedMember(item, "label");
        const qint64 total = jsonInt(item, { "productsTotal" });
        if (label.isEmpty() || total <= 0)
            continue;
        items << label + QStringLiteral(": ") + QString::number(jsonInt(item, { "productsAnalyzed" }))
                + QLatin1Char('/') + QString::number(total);
    }
    if (items.isEmpty())
        return {};
    return QStringLiteral("Módulos da página atual: ") + items.join(QStringLiteral(", ")) + QLatin1Char('.');
}

QString formatVarnoFiscalLockActivity(const VarnoFiscalLockStatus &lock, const QDateTime &now)
{
    QString owner = lock.ownerName.trimmed();
    if (owner.isEmpty())
        owner = QStringLiteral("outra rotina");
    // Without an end time there is no countdown, only the wait notice; an end at or before now
    // reports the reservation as expired.
    if (!lock.lockedUntil)
        return QStringLiteral("Fila reservada por ") + owner + QStringLiteral(". Aguarde liberar automaticamente.");
    const qint64 remainingMs = now.msecsTo(*lock.lockedUntil);
    if (remainingMs <= 0)
        return QStringLiteral("Reserva expirada; a proxima rotina ja pode assumir.");
    // Whole seconds, truncated: 125500 ms gives 125 s and 2 min, shown as "2min 5s"; 45000 ms
    // gives 0 min and shows "45s" alone.
    const qint64 seconds = remainingMs / 1000;
    const qint64 minutes = seconds / 60;
    const QString left = minutes < 1
        ? QString::number(seconds % 60) + QLatin1Char('s')
        : QString::number(minutes) + QStringLiteral("min ") + QString::number(seconds % 60) + QLatin1Char('s');
    return QStringLiteral("Fila reservada por ") + owner + QStringLiteral(". Libera automaticamente em ") + left
        + QLatin1Char('.');
}

VarnoFiscalStatusBanner resolveVarnoFiscalStatusBanner(const QString &messageText, const QString &titleText,
    bool pricingSelected, const std::optional<VarnoFiscalLockStatus> &lock, const std::optional<QString> &statusText,
    const QDateTime &now)
{
    const QString status = statusText.value_or(QString()).trimmed().toLower();
    const QString title = titleText.trimmed();
    const QString message = messageText.trimmed();
    const bool idle = status.isEmpty() || status == QLatin1String("idle");
    // The lock countdown replaces the banner only while the service is idle (no status or "idle"),
    // a lock is present and active, and pricingSelected is false.
    if (!idle || !lock || !lock->isActive || pricingSelected) {
        VarnoFiscalStatusBanner banner;
        // An empty status with a title still takes the finished-title route and reaches its
        // neutral wording; only "idle" or a missing title gives the idle heading.
        banner.title = !title.isEmpty() && status != QLatin1String("idle")
            ? varnoFiscalActivityFinishedTitle(status, title)
            : QStringLiteral("Backend ocioso");
        banner.detail = message.isEmpty() ? QStringLiteral("Aguardando proximo timer.") : message;
        return banner;
    }
    return { QStringLiteral("VarnoFiscal aguardando liberar"), formatVarnoFiscalLockActivity(*lock, now) };
}

QDateTime nextScheduledReturnCheck(const QString &timeText, const QDateTime &now)
{
    qint64 hour = 20;
    qint64 minute = 0;
    // Anything other than exactly two colon-separated parts keeps 20:00; a part that does not
    // parse falls back alone, the hour to 20 and the minute to 0.
    const QStringList parts = timeText.trimmed().split(QLatin1Char(':'));
    if (parts.size() == 2) {
        hour = parseIntegerText(parts[0]).value_or(20);
        minute = parseIntegerText(parts[1]).value_or(0);
    }
    // Calendar carry: whole days first, then the time of day. Values too large
    // for any calendar fall back to the default time.
    constexpr qint64 limit = qint64(1) << 40;
    if (hour > limit || hour < -limit || minute > limit || minute < -limit) {
        hour = 20;
        minute = 0;
    }
    const qint64 totalMinutes = hour * 60 + minute;
    qint64 days = totalMinutes / 1440;
    qint64 rest = totalMinutes % 1440;
    // Integer division truncates toward zero, so a negative total is moved down a day: hour -25
    // gives -1500 minutes, days -1 and rest -60, corrected to days -2 and rest 1380 (23:00).
    if (rest < 0) {
        rest += 1440;
        --days;
    }
    const QDate day = now.date().addDays(days);
    QDateTime candidate(day.isValid() ? day : now.date(), QTime(int(rest / 60), int(rest % 60)));
    if (!day.isValid())
        candidate = QDateTime(now.date(), QTime(20, 0));
    // Whole days are added until the check lies ahead: a time typed as
    // "-25:00" carries back more than a day, and a check still in the past
    // would start a routine poll on every tick of the countdown. The days
    // before today are skipped at once.
    if (candidate.date() < now.date())
        candidate = QDateTime(now.date(), candidate.time());
    // After the jump to today the candidate is at most a day behind, so this adds at most one day;
    // e.g. "01:00" seen at 09:00 moves to 01:00 tomorrow.
    while (candidate <= now)
        candidate = candidate.addSecs(86400);
    return candidate;
}

bool isValidClockTime(const QString &text)
{
    // Hours need two digits, so "7:30" and "24:00" both fail.
    static const QRegularExpression pattern(QStringLiteral("^([01][0-9]|2[0-3]):([0-5][0-9])$"));
    return pattern.match(text.trimmed()).hasMatch();
}

} // namespace varno
