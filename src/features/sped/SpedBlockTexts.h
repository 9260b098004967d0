#pragma once

#include "features/sped/SpedModels.h"

#include <QColor>
#include <QString>

namespace varno {

// The Material icon of a block by its code, compared exactly ("e" is not
// "E"); account_tree for a code the console does not know.
QString blockIcon(const QString &code);

// The short title of a critique: the record and field (or the block and the
// apportionment step) the engine's message names, else a fixed title.
QString critiqueTitle(const SpedCritique &critique);

// "Erro", "Aviso" or "Info", and the matching red, orange or blue.
QString critiqueSeverityLabel(const QString &severity);
QColor critiqueColor(const QString &severity);

// Orange for a block with blocking critiques, blue for a valid one.
QColor blockColor(const SpedBlock &block);

// The index's count chip: "2 de 9 blocos com criticas" with the filter on,
// "2 bloco(s) com criticas" with it off.
QString blockIndexChipText(bool showOnlyCritiques, int critiqueBlocks, int totalBlocks);

// A tile's second line: the blocking critiques, else the warnings, else the
// records.
QString blockTileSummary(const SpedBlock &block);

} // namespace varno
