/*
 * Turns the view state and a page of documents into the counts, texts and icon descriptions that
 * the list card, the grid and the pagination draw, without touching any widget. The selection
 * counts reuse eligibleFiscalDocuments, so each toolbar number comes from the same rule as its
 * batch action. FiscalDocumentFilterValues::of copies the form's current values out of the state,
 * and activeFiscalDocumentFilterLabels turns them into chip labels. The per-row helpers map one
 * FiscalDocumentItem to its model badge, its SEFAZ, manifestation, MD-e and fiscal-entry icons,
 * and its CNPJ line. Only the manifestation action list is kept between calls, as a function-local
 * static.
 */
#include "features/fiscal_documents/FiscalDocumentsListTexts.h"

#include "features/fiscal_documents/FiscalDocumentsViewState.h"
#include "helpers/Dates.h"

#include <limits>

namespace varno {

Qt::CheckState FiscalDocumentsSelectionCounts::selectAllState() const
{
    // Checked before the equality so that zero of zero reads as unticked rather than ticked.
    if (onPage == 0 || selected == 0)
        return Qt::Unchecked;
    // For example, 3 of 5 selected gives PartiallyChecked, and 5 of 5 gives Checked.
    return selected == onPage ? Qt::Checked : Qt::PartiallyChecked;
}

FiscalDocumentsSelectionCounts fiscalDocumentsSelectionCounts(
    const QList<FiscalDocumentItem> &page, const QSet<QString> &selectedKeys)
{
    FiscalDocumentsSelectionCounts counts;
    counts.onPage = int(page.size());
    // Only keys of documents on this page are counted, so a key still selected from another page
    // does not raise selected.
    for (const FiscalDocumentItem &document : page)
        if (selectedKeys.contains(document.selectionKey()))
            ++counts.selected;
    // withXml is the set that eligibleFiscalDocuments keeps for these keys with no action given,
    // and model55 is the part of it that canSendToFiscalEntry accepts.
    const QList<FiscalDocumentItem> withXml = eligibleFiscalDocuments(page, selectedKeys, std::nullopt);
    counts.withXml = int(withXml.size());
    for (const FiscalDocumentItem &document : withXml)
        if (document.canSendToFiscalEntry())
            ++counts.model55;
    counts.launchable = int(eligibleFiscalDocuments(page, selectedKeys, fiscal_documents::launchInVireveve).size());
    // This is the eligible count minus the launchable count, e.g. 7 with XML and 4 launchable
    // gives 3 already written.
    counts.alreadyWritten = counts.withXml - counts.launchable;
    return counts;
}

// The four text filters are the controllers' raw text, untrimmed; trimming happens only when the
// labels are built.
FiscalDocumentFilterValues FiscalDocumentFilterValues::of(const FiscalDocumentsViewState &state)
{
    FiscalDocumentFilterValues values;
    values.branchId = state.branchId();
    values.manifestationStatus = state.manifestationStatus();
    values.fileStatus = state.fileStatus();
    values.documentModel = state.documentModel();
    values.fiscalEntryStatus = state.fiscalEntryStatus();
    values.periodBasis = state.periodBasis();
    values.periodStart = state.periodStart();
    values.periodEnd = state.periodEnd();
    values.hideParticipantEntryDocuments = state.hideParticipantEntryDocuments();
    values.hideEventFiles = state.hideEventFiles();
    values.hideSefazSummaries = state.hideSefazSummaries();
    values.accessKey = state.accessKeyController().text();
    values.issuer = state.issuerController().text();
    values.series = state.seriesController().text();
    values.number = state.numberController().text();
    return values;
}

QStringList activeFiscalDocumentFilterLabels(
    const FiscalDocumentFilterValues &filters, const QList<FiscalDocumentsBranch> &branches)
{
    // Only these string filters treat "all" as unset. Because fiscalEntryStatus defaults to
    // not_written and the three hide flags to true, the default values still give four labels.
    const auto isSet = [](const QString &value) { return value != QLatin1String("all"); };
    QStringList labels;
    if (isSet(filters.branchId)) {
        // Falls back to "Filial " plus the id when no branch in the list has that id; otherwise
        // the first matching branch's name replaces it.
        QString label = QStringLiteral("Filial ") + filters.branchId;
        for (const FiscalDocumentsBranch &branch : branches) {
            if (branch.branchId == filters.branchId) {
                label = branch.branchName;
                break;
            }
        }
        labels.append(label);
    }
    if (isSet(filters.manifestationStatus))
        labels.append(manifestStatusLabel(filters.manifestationStatus));
    if (isSet(filters.fileStatus)) {
        // Known codes get a readable label, and any other value is shown as its raw code rather
        // than dropped.
        if (filters.fileStatus == QLatin1String("xml"))
            labels.append(QStringLiteral("XML completo"));
        else if (filters.fileStatus == QLatin1String("summary"))
            labels.append(QStringLiteral("Resumo SEFAZ"));
        else
            labels.append(filters.fileStatus);
    }
    if (isSet(filters.documentModel)) {
        if (filters.documentModel == QLatin1String("55"))
            labels.append(QStringLiteral("NF-e modelo 55"));
        else if (filters.documentModel == QLatin1String("57"))
            labels.append(QStringLiteral("CT-e modelo 57"));
        else if (filters.documentModel == QLatin1String("65"))
            labels.append(QStringLiteral("NFC-e modelo 65"));
        else
            labels.append(QStringLiteral("Modelo ") + filters.documentModel);
    }
    if (isSet(filters.fiscalEntryStatus)) {
        if (filters.fiscalEntryStatus == QLatin1String("not_written"))
            labels.append(QStringLiteral("Nao escrituradas"));
        else if (filters.fiscalEntryStatus == QLatin1String("written"))
            labels.append(QStringLiteral("Escrituradas"));
        else
            labels.append(filters.fiscalEntryStatus);
    }
    // One label covers the period. With both ends the label shows "start a end", and with one end
    // it shows a from or until phrase. Only the basis "written" reads Escrituracao; any other
    // basis reads Emissao.
    if (filters.periodStart || filters.periodEnd) {
        const QString basis = filters.periodBasis == QLatin1String("written") ? QStringLiteral("Escrituracao")
                                                                              : QStringLiteral("Emissao");
        QString range;
        if (filters.periodStart && filters.periodEnd)
            range = formatCertificateDate(*filters.periodStart) + QStringLiteral(" a ")
                + formatCertificateDate(*filters.periodEnd);
        else if (filters.periodStart)
            range = QStringLiteral("A partir de ") + formatCertificateDate(*filters.periodStart);
        else
            range = QStringLiteral("Ate ") + formatCertificateDate(*filters.periodEnd);
        labels.append(basis + QStringLiteral(": ") + range);
    }
    if (filters.hideParticipantEntryDocuments)
        labels.append(QStringLiteral("Oculta entrada do participante"));
    if (filters.hideEventFiles)
        labels.append(QStringLiteral("Oculta eventos"));
    if (filters.hideSefazSummaries)
        labels.append(QStringLiteral("Oculta resumo SEFAZ"));
    // Blank or whitespace-only text adds no label; otherwise the trimmed text follows its prefix,
    // e.g. "  123 " under number gives "Numero: 123".
    const auto addText = [&labels](const char *prefix, const QString &text) {
        const QString trimmed = text.trimmed();
        if (!trimmed.isEmpty())
            labels.append(QString::fromUtf8(prefix) + trimmed);
    };
    addText("Chave: ", filters.accessKey);
    addText("Emitente: ", filters.issuer);
    addText("Serie: ", filters.series);
    addText("Numero: ", filters.number);
    return labels;
}

QString fiscalDocumentsRangeText(qint64 page, qint64 pageSize, qint64 totalFiltered, qint64 onPage)
{
    if (totalFiltered == 0)
        return QStringLiteral("Nenhum documento neste filtro.");
    // A reply may carry any numbers: the positions are worked out without
    // overflow, and anything that cannot be a range reads as an empty page.
    const qint64 before = page - 1;
    // The bound keeps before * pageSize + onPage within qint64, so neither first nor first +
    // onPage - 1 below can overflow. A pageSize of 0 skips the division, and then first is 1 on
    // any page.
    const bool fits = page >= 1 && pageSize >= 0 && onPage > 0
        && (pageSize == 0 || before <= (std::numeric_limits<qint64>::max() - onPage) / pageSize);
    if (fits) {
        // For example, page 3 of size 50 with 20 on the page and 130 in the filter gives before 2,
        // first 101 and last min(130, 120) = 120, so the text reads "Mostrando 101-120 de 130".
        const qint64 first = before * pageSize + 1;
        const qint64 last = std::min(totalFiltered, first + onPage - 1);
        // first passes last when the page starts beyond the total, e.g. page 5 of size 50 with 120
        // in the filter gives first 201 and last 120, so the text falls through to the empty-page
        // message.
        if (first <= last)
            return QStringLiteral("Mostrando %1-%2 de %3 documento(s).").arg(first).arg(last).arg(totalFiltered);
    }
    return QStringLiteral("Nenhum documento nesta pagina; %1 documento(s) no filtro.").arg(totalFiltered);
}

FiscalModelBadge fiscalDocumentModelBadge(const FiscalDocumentItem &document)
{
    FiscalModelBadge badge;
    // Event files are tested first, so an event keeps the EV badge whatever its model code, and
    // its own tooltip is returned before the generic one below could replace it.
    if (document.isEventFile()) {
        badge = { QStringLiteral("EV"), QStringLiteral("EVT"), FiscalTone::danger,
            QStringLiteral("Evento de documento fiscal") };
        return badge;
    }
    if (document.documentModel == QLatin1String("55"))
        badge = { QStringLiteral("55"), QStringLiteral("NF-e"), FiscalTone::success, {} };
    else if (document.documentModel == QLatin1String("65"))
        badge = { QStringLiteral("65"), QStringLiteral("NFC-e"), FiscalTone::info, {} };
    else if (document.documentModel == QLatin1String("57"))
        badge = { QStringLiteral("57"), QStringLiteral("CT-e"), FiscalTone::warning, {} };
    else
        badge = { document.documentModel.isEmpty() ? QStringLiteral("--") : document.documentModel,
            QStringLiteral("XML"), FiscalTone::textSoft, {} };
    // Built from code and tag, e.g. "Modelo fiscal 55 - NF-e".
    badge.tooltip = QStringLiteral("Modelo fiscal %1 - %2").arg(badge.code, badge.tag);
    return badge;
}

QList<FiscalStatusIcon> fiscalSefazStatusIcons(const FiscalDocumentItem &document)
{
    QList<FiscalStatusIcon> icons;
    // One of these two XML icons is added on every call, so the list is never empty and the XML
    // state is always first.
    if (document.hasXml)
        icons.append({ QStringLiteral("outlined/description"), FiscalTone::success,
            QStringLiteral("SEFAZ: XML completo disponivel.") });
    else
        icons.append({ QStringLiteral("outlined/article"), FiscalTone::warning,
            QStringLiteral("SEFAZ: apenas resumo; XML completo ainda indisponivel.") });
    // An NSU that is present but empty is treated as absent.
    if (document.nsu && !document.nsu->isEmpty())
        icons.append({ QStringLiteral("outlined/confirmation_number"), FiscalTone::textSoft,
            QStringLiteral("NSU ") + *document.nsu });
    if (document.isBonusCfop())
        icons.append({ QStringLiteral("outlined/card_giftcard"), FiscalTone::info,
            QStringLiteral("Documento identificado como bonificacao.") });
    return icons;
}

FiscalStatusIcon fiscalManifestStatusIcon(const FiscalDocumentItem &document)
{
    const QString &status = document.manifestationStatus;
    return { manifestStatusIcon(status), manifestStatusTone(status),
        QStringLiteral("Manifestacao: %1.").arg(manifestStatusLabel(status)) };
}

FiscalStatusIcon fiscalMdeStatusIcon(const FiscalDocumentItem &document)
{
    const QString icon = QStringLiteral("outlined/account_balance");
    // Whether the document is stored decides first; the import flag only changes the message once
    // the document is stored.
    if (!document.mdeStoredInVireveve)
        return { icon, FiscalTone::textSoft,
            QStringLiteral("MD-e: documento ainda nao foi localizado nas tabelas MD-e do Vireveve.") };
    return { icon, FiscalTone::success,
        document.mdeImportedToFiscalEntry
            ? QStringLiteral("MD-e: documento gravado no Vireveve e marcado como importado para a nota fiscal.")
            : QStringLiteral("MD-e: documento gravado nas tabelas MD-e do Vireveve.") };
}

FiscalStatusIcon fiscalEntryStatusIcon(const FiscalDocumentItem &document)
{
    QString label;
    QString detail;
    FiscalStatusIcon statusIcon;
    // Only the exact status "written" counts, so any other status, including the default
    // "pending", takes the not-launched branch.
    if (document.isFiscalEntryWritten()) {
        label = QStringLiteral("Ja escriturada");
        QStringList parts;
        if (document.mdeImportedToFiscalEntry)
            parts.append(QStringLiteral("MD-e confirmou a importacao para nota fiscal"));
        if (document.vireveveEntryId)
            parts.append(QStringLiteral("Entrada Vireveve %1").arg(*document.vireveveEntryId));
        if (document.fiscalEntryUpdatedAt)
            parts.append(formatDateTimeShort(*document.fiscalEntryUpdatedAt));
        // Only the parts that are present are joined. When none is present the detail is empty,
        // and the message below then ends right after the label.
        detail = parts.join(QStringLiteral(" - "));
        statusIcon.icon = QStringLiteral("outlined/assignment_turned_in");
        statusIcon.tone = FiscalTone::success;
    } else {
        label = QStringLiteral("Nao lancada");
        detail = QStringLiteral("Ainda nao foi confirmada no Vireveve.");
        statusIcon.icon = QStringLiteral("outlined/assignment_late");
        statusIcon.tone = FiscalTone::textSoft;
    }
    // For example, a written document with no parts gives "Escrituracao: Ja escriturada." with
    // nothing after it.
    statusIcon.message = detail.isEmpty() ? QStringLiteral("Escrituracao: %1.").arg(label)
                                          : QStringLiteral("Escrituracao: %1. %2").arg(label, detail);
    return statusIcon;
}

const QList<FiscalManifestAction> &fiscalManifestActions()
{
    // Built once, on the first call, and returned by reference; the order of this list is the
    // order of the row's buttons.
    static const QList<FiscalManifestAction> actions = {
        { fiscal_documents::acknowledgeEvent, QStringLiteral("outlined/visibility"),
            QStringLiteral("Ciencia da operacao"), FiscalTone::info },
        { fiscal_documents::confirmEvent, QStringLiteral("outlined/check_circle"), QStringLiteral("Confirmar operacao"),
            FiscalTone::success },
        { fiscal_documents::unknownEvent, QStringLiteral("outlined/help_outline"),
            QStringLiteral("Desconhecer operacao"), FiscalTone::warning },
        { fiscal_documents::notPerformedEvent, QStringLiteral("outlined/highlight_off"),
            QStringLiteral("Operacao nao realizada"), FiscalTone::textSoft },
    };
    return actions;
}

QString fiscalDocumentCnpjLine(const FiscalDocumentItem &document)
{
    // An issuer CNPJ made only of spaces counts as missing, and the value that is chosen is
    // returned untrimmed.
    return document.issuerCnpj.trimmed().isEmpty() ? document.recipientCnpj : document.issuerCnpj;
}

} // namespace varno
