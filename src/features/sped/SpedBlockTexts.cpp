/*
 * Turns SPED model values into the texts and colours the block index and the critique list show:
 * block icons by code, short critique titles pulled out of the engine's messages by an ordered
 * table of regular expressions, severity labels and colours, and the tile and chip lines. Severity
 * words are sorted in one place, critiqueSeverityKind, so a critique's label and colour always
 * agree. The functions keep no state apart from function-local static tables that are built on
 * first use.
 */
#include "features/sped/SpedBlockTexts.h"

#include "features/sped/SpedTexts.h"

#include <QHash>
#include <QRegularExpression>

#include <array>

namespace varno {

namespace {
// The four title forms; recordField is shared by three patterns whose first capture is the field
// and whose second is the record.
enum class CritiqueTitleShape { recordField, incompleteApportionment, openApportionment, apportionmentPeriod };

// A compiled case-insensitive expression paired with the title form its captures fill.
struct CritiqueTitlePattern {
    QRegularExpression expression;
    CritiqueTitleShape shape;
};

// In the order they are tried: the first that matches anywhere in the message
// names the title.
const std::array<CritiqueTitlePattern, 6> &critiqueTitlePatterns()
{
    // Latin-1 is enough because every pattern is plain ASCII, without accents ("obrigatorio",
    // "apuracao").
    const auto pattern = [](const char *text, CritiqueTitleShape shape) {
        return CritiqueTitlePattern {
            QRegularExpression(QString::fromLatin1(text), QRegularExpression::CaseInsensitiveOption), shape
        };
    };
    // Static, so the six expressions are compiled once. Case-insensitive, so captures can come
    // back in lower case: "campo cst do registro c170" gives "Bloco c170, campo cst".
    static const std::array<CritiqueTitlePattern, 6> patterns {
        pattern("Campo obrigatorio ([A-Z0-9_]+) do registro ([A-Z0-9]+)", CritiqueTitleShape::recordField),
        pattern("nao trouxe ([A-Z0-9_]+) para o registro ([A-Z0-9]+)", CritiqueTitleShape::recordField),
        pattern("Bloco ([A-Z0-9]+), apuracao ICMS incompleta", CritiqueTitleShape::incompleteApportionment),
        pattern("Bloco ([A-Z0-9]+), apuracao gerada", CritiqueTitleShape::openApportionment),
        pattern("Bloco ([A-Z0-9]+), periodo da apuracao", CritiqueTitleShape::apportionmentPeriod),
        pattern("Campo ([A-Z0-9_]+) do registro ([A-Z0-9]+)", CritiqueTitleShape::recordField),
    };
    return patterns;
}

// Three buckets; any severity word not listed below lands in info.
enum class CritiqueSeverityKind { error, warning, info };

// Lower-cases before comparing and accepts the English and the Portuguese word: "ERRO" is error,
// "Aviso" is warning, "critical" is info.
CritiqueSeverityKind critiqueSeverityKind(const QString &severity)
{
    const QString lower = severity.toLower();
    if (lower == u"error" || lower == u"erro")
        return CritiqueSeverityKind::error;
    if (lower == u"warning" || lower == u"aviso")
        return CritiqueSeverityKind::warning;
    return CritiqueSeverityKind::info;
}
} // namespace

// Built once on first call; "E" and "M" share the calculate icon.
QString blockIcon(const QString &code)
{
    static const QHash<QString, QString> icons {
        { QStringLiteral("0000"), QStringLiteral("outlined/flag") },
        { QStringLiteral("0"), QStringLiteral("outlined/inventory_2") },
        { QStringLiteral("A"), QStringLiteral("outlined/room_service") },
        { QStringLiteral("B"), QStringLiteral("outlined/request_quote") },
        { QStringLiteral("C"), QStringLiteral("outlined/receipt_long") },
        { QStringLiteral("D"), QStringLiteral("outlined/local_shipping") },
        { QStringLiteral("E"), QStringLiteral("outlined/calculate") },
        { QStringLiteral("M"), QStringLiteral("outlined/calculate") },
        { QStringLiteral("G"), QStringLiteral("outlined/precision_manufacturing") },
        { QStringLiteral("H"), QStringLiteral("outlined/warehouse") },
        { QStringLiteral("K"), QStringLiteral("outlined/factory") },
        { QStringLiteral("P"), QStringLiteral("outlined/account_balance") },
        // The outlined "info" is the information icon without a fill.
        { QStringLiteral("1"), QStringLiteral("outlined/info") },
        { QStringLiteral("9"), QStringLiteral("outlined/done_all") },
    };
    // QHash::value with a default gives account_tree for every code missing from the table.
    return icons.value(code, QStringLiteral("outlined/account_tree"));
}

QString critiqueTitle(const SpedCritique &critique)
{
    // Trimmed so the fallback title below carries no stray whitespace.
    const QString message = critique.message.trimmed();
    // The first pattern that matches wins, so the table's order decides between overlapping
    // phrasings.
    for (const CritiqueTitlePattern &pattern : critiqueTitlePatterns()) {
        const QRegularExpressionMatch match = pattern.expression.match(message);
        if (!match.hasMatch())
            continue;
        const QString bloco = QStringLiteral("Bloco ");
        switch (pattern.shape) {
        case CritiqueTitleShape::recordField:
            // The captures swap places: "nao trouxe CST para o registro C170" gives "Bloco C170,
            // campo CST".
            return bloco + match.captured(2) + QStringLiteral(", campo ") + match.captured(1);
        case CritiqueTitleShape::incompleteApportionment:
            // The matched text is unaccented, the title uses the accented spelling.
            return bloco + match.captured(1) + QStringLiteral(", apuração ICMS incompleta");
        case CritiqueTitleShape::openApportionment:
            return bloco + match.captured(1) + QStringLiteral(", apuração em aberto");
        case CritiqueTitleShape::apportionmentPeriod:
            return bloco + match.captured(1) + QStringLiteral(", período de apuração");
        }
    }
    // No pattern matched. Only the word "aviso" (in any case) gets the fixed warning title;
    // "warning" falls through to the message.
    if (critique.severity.toLower() == u"aviso")
        return QStringLiteral("Aviso do SPED");
    // Otherwise the trimmed message itself becomes the title, or a fixed one when nothing is left
    // of it.
    return message.isEmpty() ? QStringLiteral("Critica do SPED") : message;
}

QString critiqueSeverityLabel(const QString &severity)
{
    // info breaks out to the return after the switch, which also keeps every path returning a
    // value.
    switch (critiqueSeverityKind(severity)) {
    case CritiqueSeverityKind::error:
        return QStringLiteral("Erro");
    case CritiqueSeverityKind::warning:
        return QStringLiteral("Aviso");
    case CritiqueSeverityKind::info:
        break;
    }
    return QStringLiteral("Info");
}

QColor critiqueColor(const QString &severity)
{
    switch (critiqueSeverityKind(severity)) {
    case CritiqueSeverityKind::error:
        return spedRed();
    case CritiqueSeverityKind::warning:
        return spedOrange();
    case CritiqueSeverityKind::info:
        break;
    }
    return spedBlue();
}

QColor blockColor(const SpedBlock &block)
{
    // Only blocking critiques count: a block whose critiques are all non-blocking stays blue.
    return block.blockingCritiques() > 0 ? spedOrange() : spedBlue();
}

QString blockIndexChipText(bool showOnlyCritiques, int critiqueBlocks, int totalBlocks)
{
    // totalBlocks is shown only while the filter is on; without it the chip reports just the
    // critique blocks.
    if (showOnlyCritiques)
        return QStringLiteral("%1 de %2 blocos com criticas").arg(critiqueBlocks).arg(totalBlocks);
    return QStringLiteral("%1 bloco(s) com criticas").arg(critiqueBlocks);
}

QString blockTileSummary(const SpedBlock &block)
{
    // Checked in order: a block with no blocking critiques but three critiques reads "3 aviso(s)",
    // one with none reads its record count.
    const int blocking = block.blockingCritiques();
    if (blocking > 0)
        return QStringLiteral("%1 critica(s)").arg(blocking);
    if (!block.critiques.isEmpty())
        return QStringLiteral("%1 aviso(s)").arg(block.critiques.size());
    // Uses effectiveRecordCount from the model rather than a count of its own.
    return QStringLiteral("%1 registro(s)").arg(block.effectiveRecordCount());
}

} // namespace varno
