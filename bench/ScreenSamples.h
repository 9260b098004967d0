/*
 * Builds plain sample values in memory for the screen benchmarks. These are a list of branches of
 * any length, a SPED block with a chosen number of critiques, and workspace inputs. The inputs
 * select one of the given blocks and give every callback a body that does nothing. Nothing here
 * touches the network or the disk.
 */
#pragma once

// Sample data of the screens' benchmarks: branches for the settings screen,
// SPED blocks with critiques for the workspace.

#include "features/sped/SpedWorkspace.h"
#include "models/BranchConfig.h"

#include <QList>
#include <QString>

namespace varno::bench {

// Ids run from "1" to count. Every third branch, starting with the first, is disabled. Every fifth
// branch, also starting with the first, has no token alias, so branch 1 is both disabled and
// without an alias.
inline QList<BranchConfig> sampleBranches(int count)
{
    QList<BranchConfig> branches;
    branches.reserve(count);
    for (int i = 0; i < count; ++i) {
        BranchConfig branch;
        branch.id = QString::number(i + 1);
        branch.name = QStringLiteral("Filial %1").arg(i + 1);
        branch.cnpj = QStringLiteral("27586543000199");
        branch.city = QStringLiteral("Campinas");
        branch.uf = QStringLiteral("SP");
        branch.enabled = i % 3 != 0;
        branch.tokenAlias = i % 5 ? QStringLiteral("chave") : QString();
        branches.append(branch);
    }
    return branches;
}

inline SpedBlock critiqueBlock(const QString &code, int critiques)
{
    SpedBlock block;
    block.code = code;
    block.name = QStringLiteral("Bloco ") + code;
    block.description = QStringLiteral("Descricao do bloco ") + code;
    block.frequency = QStringLiteral("Mensal");
    for (int i = 0; i < critiques; ++i) {
        SpedCritique critique;
        // Severity cycles error, warning, warning, so with 4 critiques the critiques at indices 0
        // and 3 are errors.
        critique.severity = i % 3 == 0 ? QStringLiteral("error") : QStringLiteral("warning");
        critique.message =
            QStringLiteral("Campo obrigatorio VL_%1 do registro C100 ausente na nota %2 da filial, confira o "
                           "documento no Vireveve antes de consolidar de novo.")
                .arg(i)
                .arg(1000 + i);
        critique.howToFix = QStringLiteral("Revise no Vireveve.");
        block.critiques.append(critique);
    }
    return block;
}

// Needs a non-empty list, because the first block is the fallback selection when no code matches.
// When codes are duplicated, the last match wins.
inline SpedWorkspaceInputs critiqueInputs(const QList<SpedBlock> &blocks, const QString &selected)
{
    SpedWorkspaceInputs inputs;
    inputs.blocks = blocks;
    inputs.visibleBlocks = blocks;
    inputs.selectedBlock = blocks.front();
    int critiqueBlocks = 0;
    for (const SpedBlock &each : blocks) {
        if (each.code == selected)
            inputs.selectedBlock = each;
        // Counts every block whose blockingCritiques() is positive, whether or not it is selected.
        if (each.blockingCritiques() > 0)
            ++critiqueBlocks;
    }
    for (const char *id : { "1", "2", "3" }) {
        BranchConfig branch;
        branch.id = QString::fromLatin1(id);
        branch.enabled = true;
        inputs.enabledBranches.append(branch);
    }
    inputs.critiqueBlockCount = critiqueBlocks;
    // The callbacks do nothing and the two coroutines finish at once, so a benchmark of the
    // workspace times no handler work.
    inputs.onFilterChanged = [](bool) {};
    inputs.onRevalidate = []() -> QCoro::Task<> { co_return; };
    inputs.onChooseBlock = [](const QString &) {};
    inputs.moduleKind = SpedModuleKind::icmsIpi;
    inputs.activeCnpjRoot = QStringLiteral("12345678");
    inputs.onRecordsChanged = []() -> QCoro::Task<> { co_return; };
    return inputs;
}

} // namespace varno::bench
