/*
 * Turns one ProductIntegration into the texts, tones, icons and flags the product table's cells
 * show, with no painting; the delegate and the table's painting helpers call these functions.
 * Return statuses are matched exactly as strings, and a blank status becomes the "no_return"
 * sentinel, so the chip's status, label, colour and noReturn() all agree on it. Tones stay
 * abstract until productToneColor maps them onto a colour set at paint time. Where a product has
 * both an application issue and a review request, the issue wins in the row action and in both
 * changes cells, while the overflow menu looks only at the review request.
 */
#include "features/products/ProductTableCells.h"

#include "helpers/Dates.h"
#include "helpers/Texts.h"
#include "theme/AppOrvellaColors.h"

namespace varno {

namespace {
// Must stay equal to the literal ProductTaxChip::noReturn compares against in the header.
const QString productNoReturn = QStringLiteral("no_return");
}

// An empty status also lands on "Indefinido", though chips never carry one because productTaxChips
// turns it into no_return.
QString returnTopicStatusLabel(const QString &status)
{
    if (status == QLatin1String("corrected"))
        return QStringLiteral("Corrigido");
    if (status == QLatin1String("checked"))
        return QStringLiteral("Aplicação registrada");
    if (status == QLatin1String("attention"))
        return QStringLiteral("Atenção");
    if (status == QLatin1String("received"))
        return QStringLiteral("Retorno recebido; conferência pendente");
    if (status == productNoReturn)
        return QStringLiteral("Sem detalhe registrado");
    return QStringLiteral("Indefinido");
}

// Each status group has one colour for a dark theme (the first of each pair) and one for a light
// theme; the exact matching is the same as for the label, so the label and the colour always fall
// in the same group.
QColor returnTopicColor(const QString &status, bool dark)
{
    if (status == QLatin1String("corrected") || status == QLatin1String("checked"))
        return QColor::fromRgba(dark ? 0xFF3DDC84 : 0xFF087A3B);
    if (status == QLatin1String("attention") || status == QLatin1String("received"))
        return QColor::fromRgba(dark ? 0xFFFBBF24 : 0xFFB45309);
    if (status == productNoReturn)
        return QColor::fromRgba(dark ? 0xFFF59E0B : 0xFF92400E);
    return QColor::fromRgba(dark ? 0xFFCBD5E1 : 0xFF475569);
}

// A chip with status "corrected" and no description gives "ICMS: Corrigido\nCadastro atual: -".
QString ProductTaxChip::tooltip() const
{
    return topic + QStringLiteral(": ") + returnTopicStatusLabel(status) + QStringLiteral("\nCadastro atual: ")
        + description;
}

// The chips always come in this order, ICMS, PIS/COFINS, IBS/CBS, and the delegate pairs them by
// index with the chip rects of the wide identity. A status of " corrected " is trimmed to
// "corrected" (label "Corrigido"); a status of only spaces becomes no_return ("Sem detalhe
// registrado").
QList<ProductTaxChip> productTaxChips(const ProductIntegration &product)
{
    const auto chip = [](const QString &topic, const QString &description, const QString &status, const QString &icon) {
        const QString trimmed = status.trimmed();
        return ProductTaxChip { topic, emptyAsDash(description), trimmed.isEmpty() ? productNoReturn : trimmed, icon };
    };
    return {
        chip(QStringLiteral("ICMS"), product.icmsDescription, product.icmsReturnStatus,
            QStringLiteral("outlined/description")),
        chip(QStringLiteral("PIS/COFINS"), product.pisCofinsDescription, product.pisCofinsReturnStatus,
            QStringLiteral("round/percent")),
        chip(QStringLiteral("IBS/CBS"), product.ibsCbsDescription, product.ibsCbsReturnStatus,
            QStringLiteral("outlined/layers")),
    };
}

// The compact line leaves out the barcode and uses shorter captions and a different separator.
QString productCodesLine(const ProductIntegration &product, ProductTableMode mode)
{
    if (mode == ProductTableMode::compact)
        return QStringLiteral("Cod ") + emptyAsDash(product.productCode) + QStringLiteral(" | EAN ")
            + emptyAsDash(product.ean) + QStringLiteral(" | NCM ") + emptyAsDash(product.ncm);
    return QStringLiteral("Codigo ") + emptyAsDash(product.productCode) + QStringLiteral(" - EAN ")
        + emptyAsDash(product.ean) + QStringLiteral(" - NCM ") + emptyAsDash(product.ncm) + QStringLiteral(" - Barras ")
        + emptyAsDash(product.barcode);
}

// Only the codes line depends on the layout; the three tax lines are the same in both. The
// description goes in as it is, without emptyAsDash, so an empty one leaves the first line empty.
QString productIdentityTooltip(const ProductIntegration &product, ProductTableMode mode)
{
    const QStringList taxes = {
        QStringLiteral("ICMS: ") + emptyAsDash(product.icmsDescription),
        QStringLiteral("PIS/COFINS: ") + emptyAsDash(product.pisCofinsDescription),
        QStringLiteral("IBS/CBS: ") + emptyAsDash(product.ibsCbsDescription),
    };
    return product.description + QStringLiteral("\n") + productCodesLine(product, mode) + QStringLiteral("\n")
        + taxes.join(QStringLiteral("\n"));
}

// A missing date shows a placeholder instead of going through formatDateTimeShort.
QString sentTimeLabel(const std::optional<QDateTime> &sentAt)
{
    return sentAt ? formatDateTimeShort(*sentAt) : QStringLiteral("-");
}

QString receivedTimeLabel(const std::optional<QDateTime> &receivedAt)
{
    return receivedAt ? formatDateTimeShort(*receivedAt) : QStringLiteral("Aguardando retorno");
}

QString lc224StatusTooltip(bool active)
{
    return active ? QStringLiteral("LC 224 ativa no Vireveve") : QStringLiteral("LC 224 inativa no Vireveve");
}

// Two cases read "Conferência pendente": a product without conformance data gets a fixed
// explanation as its tooltip, while one with an unknown status keeps the conformance's detail.
ProductConformanceCell productConformanceCell(const ProductIntegration &product)
{
    if (!product.conformance)
        return { QStringLiteral("Conferência pendente"), ProductTone::warning,
            QStringLiteral("A conferência integral dos cinco assuntos ainda não está disponível.") };
    const ProductConformanceData &conformance = *product.conformance;
    const QString detail = conformance.detail();
    if (conformance.status == QLatin1String("correct"))
        return { QStringLiteral("Correto nos 5 assuntos"), ProductTone::success, detail };
    if (conformance.status == QLatin1String("divergent"))
        return { QStringLiteral("Com divergência"), ProductTone::danger, detail };
    if (conformance.status == QLatin1String("needs_review"))
        return { QStringLiteral("Rever descrição"), ProductTone::warning, detail };
    return { QStringLiteral("Conferência pendente"), ProductTone::warning, detail };
}

// The switch covers every tone; the fall-through to colors.text is reached only by a value outside
// the enum. Brand is the one tone that comes from brandColor() rather than from the colour set.
QColor productToneColor(ProductTone tone, const AppOrvellaColors &colors)
{
    switch (tone) {
    case ProductTone::brand:
        return brandColor();
    case ProductTone::success:
        return colors.success;
    case ProductTone::warning:
        return colors.warning;
    case ProductTone::danger:
        return colors.danger;
    case ProductTone::soft:
        return colors.textSoft;
    }
    return colors.text;
}

// Decided by priority: an application issue comes first, then a review request, then the plain
// details button. A product with both an issue and a review request gets the issue's action; only
// when the guidance says the service must act does that action open the service's review queue,
// else it opens the product's reason.
ProductRowAction productRowAction(const ProductIntegration &product)
{
    if (product.hasApplicationIssue) {
        if (applicationIssueGuidance(product).serviceMustAct)
            return { QStringLiteral("Abrir VarnoFiscal"),
                QStringLiteral("Abrir a pendência de complemento na VarnoFiscal"),
                QStringLiteral("outlined/rate_review"), true, ProductTone::warning };
        return { QStringLiteral("Ver motivo"), QStringLiteral("Abrir Motivo e Como resolver deste produto"),
            QStringLiteral("outlined/search"), false, ProductTone::warning };
    }
    if (product.needsReview())
        return { QStringLiteral("Rever descrição"),
            QStringLiteral("Abrir a fila Rever descrição no painel VarnoFiscal"),
            QStringLiteral("outlined/rate_review"), true, ProductTone::warning };
    return { QStringLiteral("Detalhes"), QStringLiteral("Ver detalhes do produto"),
        QStringLiteral("outlined/open_in_new"), false, ProductTone::brand };
}

// "Ver detalhes" is always the first entry; the review entry depends only on needsReview, not on
// an application issue.
QList<ProductOverflowEntry> productOverflowEntries(const ProductIntegration &product)
{
    QList<ProductOverflowEntry> entries {
        { ProductOverflowAction::details, QStringLiteral("Ver detalhes"), QStringLiteral("outlined/open_in_new") },
    };
    if (product.needsReview())
        entries.append({ ProductOverflowAction::review, QStringLiteral("Rever descrição"),
            QStringLiteral("outlined/rate_review") });
    return entries;
}

// An inactive product shows the block as on whatever the block list says.
bool productBlockShownOn(const ProductIntegration &product, bool blocked)
{
    return !product.activeInVireveve || blocked;
}

QString productBlockTooltip(const ProductIntegration &product, bool value)
{
    // For an inactive product this text replaces the on/off text, matching the control's fixed
    // state.
    if (!product.activeInVireveve)
        return QStringLiteral("Produto inativo no Vireveve");
    return value ? QStringLiteral("Nao enviar este item") : QStringLiteral("Enviar normalmente");
}

// The text is chosen in order: the guidance's list label when there is an application issue; with
// no changes, the review message when a review is asked, else the user action; otherwise the first
// two changes, so ["A", "B", "C"] gives "A | B". Blank text falls back to "Sem alteracoes". The
// text is soft whenever the change list is empty, even when guidance text is shown, and the
// tooltip is the guidance's full message or else the shown text.
ProductCompactChanges productCompactChanges(const ProductIntegration &product)
{
    std::optional<ApplicationIssueGuidance> guidance;
    if (product.hasApplicationIssue)
        guidance = applicationIssueGuidance(product);
    QString text;
    if (guidance)
        text = guidance->listLabel();
    else if (product.changes.isEmpty())
        text = product.needsReview() ? product.reviewMessage : product.userAction;
    else
        text = product.changes.mid(0, 2).join(QStringLiteral(" | "));
    QString shown = text.trimmed();
    if (shown.isEmpty())
        shown = QStringLiteral("Sem alteracoes");
    return { shown, product.changes.isEmpty(), guidance ? guidance->fullMessage() : shown };
}

// The review box appears only without an application issue, so an issue takes precedence here as
// in the compact cell. The review and issue boxes leave lines empty; the review box also leaves
// nextStep empty, which the delegate checks before drawing it. The none and changes kinds leave
// the tooltip empty, and changes shows at most the first two entries, each after "- ".
ProductWideChanges productWideChanges(const ProductIntegration &product)
{
    ProductWideChanges cell;
    if (product.needsReview() && !product.hasApplicationIssue) {
        cell.kind = ProductWideChanges::Kind::review;
        cell.title = QStringLiteral("Rever descrição");
        const QString message = product.reviewMessage.trimmed();
        cell.reason = message.isEmpty()
            ? QStringLiteral("A VarnoFiscal solicitou a revisão da descrição deste produto.")
            : message;
        cell.tooltip = cell.reason;
        return cell;
    }
    if (product.hasApplicationIssue) {
        const ApplicationIssueGuidance guidance = applicationIssueGuidance(product);
        cell.kind = ProductWideChanges::Kind::applicationIssue;
        cell.title = guidance.title;
        cell.reason = guidance.reason;
        cell.nextStep = QStringLiteral("Próximo passo: ") + guidance.nextStep;
        cell.tooltip = guidance.fullMessage();
        return cell;
    }
    if (product.changes.isEmpty()) {
        cell.kind = ProductWideChanges::Kind::none;
        cell.lines = { QStringLiteral("Sem alteracoes") };
        return cell;
    }
    cell.kind = ProductWideChanges::Kind::changes;
    for (const QString &change : product.changes.mid(0, 2))
        cell.lines.append(QStringLiteral("- ") + change);
    return cell;
}

} // namespace varno
