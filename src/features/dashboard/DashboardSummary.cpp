/*
 * Turns branch configs, diagnostics and the lock status into the counts and strings the dashboard
 * shows, without touching widgets, so the view can call the same functions again when a relative
 * time ages. Totals come from the diagnostics list and read times from the newest branch. Each
 * text is picked case by case from what is present.
 */
#include "features/dashboard/DashboardSummary.h"

#include "helpers/Dates.h"
#include "helpers/JsonReaders.h"
#include "helpers/RelativeTime.h"
#include "models/BranchLookups.h"

namespace varno {

namespace {
// The branch read last; of equal times the later in the list.
const BranchConfig *newestSync(const QList<BranchConfig> &branches)
{
    const BranchConfig *newest = nullptr;
    // With >= a tie goes to the later branch, so two branches read at the same time give the
    // second one. An empty list gives null.
    for (const auto &branch : branches)
        if (!newest || branch.lastSync >= newest->lastSync)
            newest = &branch;
    return newest;
}
} // namespace

QString lastSyncValue(const QList<BranchConfig> &branches)
{
    const auto *newest = newestSync(branches);
    return newest ? relativeTime(newest->lastSync) : QStringLiteral("Sem dados");
}

QString lastSyncDetail(const QList<BranchConfig> &branches)
{
    const auto *newest = newestSync(branches);
    return newest ? branchDisplayName(*newest) : QStringLiteral("aguardando Vireveve");
}

OwnerSummary ownerSummary(const QList<BranchConfig> &branches, const QList<BranchDiagnostic> &diagnostics)
{
    OwnerSummary summary;
    bool everyChecked = true;
    for (const auto &diagnostic : diagnostics) {
        // Counts diagnostics, not branches: a branch with two non-healthy diagnostics counts
        // twice.
        if (diagnostic.status != HealthState::healthy)
            ++summary.attentionCount;
        summary.pendingDocumentTotal = saturatingAdd(summary.pendingDocumentTotal, diagnostic.pendingFiscalDocuments);
        summary.failedApplicationTotal =
            saturatingAdd(summary.failedApplicationTotal, diagnostic.failedReturnApplications);
        everyChecked = everyChecked && diagnostic.lastReturnCheckAt.has_value();
    }
    // Counts are compared, not ids. With 3 branches and 3 diagnostics, one diagnostic without
    // lastReturnCheckAt makes this false, and so does an empty branch list.
    summary.allChecked = !branches.isEmpty() && diagnostics.size() == branches.size() && everyChecked;
    for (const auto &branch : branches)
        if (branch.enabled)
            ++summary.enabledBranchCount;
    summary.branchCount = branches.size();
    summary.lastSyncValue = lastSyncValue(branches);
    summary.lastSyncDetail = lastSyncDetail(branches);
    return summary;
}

LockPanelTexts lockPanelTexts(const VarnoFiscalLockStatus &lock)
{
    LockPanelTexts texts;
    texts.title = lock.isActive ? QStringLiteral("Rotina VarnoFiscal em execucao")
                                : QStringLiteral("Comunicacao VarnoFiscal livre");
    QString facts;
    if (lock.isActive) {
        QStringList parts;
        const QString owner = lock.ownerName.trimmed();
        if (!owner.isEmpty())
            parts << QStringLiteral("Maquina: ") + owner;
        if (lock.lockedUntil)
            parts << QStringLiteral("Reservado ate ") + formatDateTimeShort(*lock.lockedUntil);
        if (lock.heartbeatAt)
            parts << QStringLiteral("Ultimo sinal ") + relativeTime(*lock.heartbeatAt);
        // An active lock with no owner, deadline or heartbeat leaves facts empty.
        facts = parts.join(QStringLiteral(" - "));
    } else {
        facts = QStringLiteral("Livre para novas rotinas VarnoFiscal.");
    }
    const bool hasMessage = !lock.message.trimmed().isEmpty();
    // A whitespace-only message counts as none, while a message that is shown keeps its spacing.
    // With a message and an active lock owned by a machine, the message goes on the first line and
    // the facts on the second.
    texts.firstLine = hasMessage ? lock.message : facts;
    if (hasMessage && !facts.isEmpty())
        texts.secondLine = facts;
    return texts;
}

QString syncChipText(const QDateTime &lastSync)
{
    return QStringLiteral("Cadastro lido ") + relativeTime(lastSync);
}

BranchTileTexts branchTileTexts(const BranchConfig &branch, const BranchDiagnostic *diagnostic)
{
    BranchTileTexts texts;
    // A branch with no diagnostic is shown as needing attention.
    texts.state = diagnostic ? diagnostic->status : HealthState::attention;
    // A diagnostic that is not healthy but has no failed application gets the badge for recorded
    // warnings only.
    if (!diagnostic)
        texts.badge = QStringLiteral("Sem verificação");
    else if (diagnostic->status == HealthState::healthy)
        texts.badge = QStringLiteral("Sem falha registrada");
    else if (diagnostic->failedReturnApplications < 1)
        texts.badge = QStringLiteral("Há avisos registrados");
    else
        texts.badge = QStringLiteral("Aplicações com falha");
    texts.keyChip =
        branch.tokenAlias.trimmed().isEmpty() ? QStringLiteral("Chave pendente") : QStringLiteral("Chave cadastrada");
    texts.syncChip = syncChipText(branch.lastSync);
    // False whenever diagnostic is null, so the counts below are read only from an existing
    // diagnostic that has a check time.
    const bool checked = diagnostic && diagnostic->lastReturnCheckAt.has_value();
    texts.documentsChip = checked ? QStringLiteral("%1 documentos pendentes").arg(diagnostic->pendingFiscalDocuments)
                                  : QStringLiteral("Documentos não verificados");
    texts.applicationsChip = checked
        ? QStringLiteral("%1 falhas de aplicação (30 dias)").arg(diagnostic->failedReturnApplications)
        : QStringLiteral("Aplicações não verificadas");
    if (diagnostic)
        texts.summary = diagnostic->summary.trimmed();
    return texts;
}

int branchTileColumns(int width)
{
    // Bounds are inclusive: a width of 980 gives 3 columns, 979 gives 2 and 639 gives 1.
    if (width >= 980)
        return 3;
    if (width >= 640)
        return 2;
    return 1;
}

} // namespace varno
