/*
 * Lookups over a branch list: find a branch by id, pick its display name, keep a branch filter
 * valid, and word the note under a truncated list.
 */
#include "models/BranchLookups.h"

#include <algorithm>

namespace varno {

std::optional<BranchConfig> branchById(const QList<BranchConfig> &branches, const QString &id)
{
    // A linear search; when ids repeat, the first match wins.
    const auto found =
        std::find_if(branches.cbegin(), branches.cend(), [&id](const BranchConfig &branch) { return branch.id == id; });
    if (found == branches.cend())
        return std::nullopt;
    // Returns a copy of the found branch, not a reference into the list.
    return *found;
}

QString branchDisplayName(const BranchConfig &branch)
{
    // Pointers avoid copying the strings; a name made only of blanks counts as missing.
    for (const QString *candidate : { &branch.tradeName, &branch.name }) {
        const QString trimmed = candidate->trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return branch.legalName.trimmed();
}

QString validBranchSelection(const QList<BranchConfig> &branches, const QString &selection)
{
    const QString all = QStringLiteral("all");
    // The optional from branchById tests true only when the id is listed.
    if (selection == all || branchById(branches, selection))
        return selection;
    return all;
}

QString branchesShownText(qsizetype shown, qsizetype total)
{
    return QStringLiteral("Mostrando %1 de %2 filiais.").arg(shown).arg(total);
}

} // namespace varno
