#pragma once

#include "models/BranchConfig.h"

#include <QList>
#include <QString>

#include <optional>

namespace varno {

// The first branch whose id equals id exactly (case and blanks count).
std::optional<BranchConfig> branchById(const QList<BranchConfig> &branches, const QString &id);

// The trade name trimmed, else the name trimmed, else the legal name trimmed.
QString branchDisplayName(const BranchConfig &branch);

// The selection when it is "all" or a listed branch's id; otherwise "all", so a
// filter on a branch that disappeared falls back to every branch.
QString validBranchSelection(const QList<BranchConfig> &branches, const QString &selection);

// A view that draws a widget per branch draws the first branchEntriesShown
// only (a reply of tens of thousands of branches would freeze the window) and
// says so under them with branchesShownText: "Mostrando 200 de 20000 filiais.".
inline constexpr qsizetype branchEntriesShown = 200;
QString branchesShownText(qsizetype shown, qsizetype total);

} // namespace varno
