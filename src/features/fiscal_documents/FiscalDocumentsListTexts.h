#pragma once

#include "features/fiscal_documents/FiscalDocumentsFormat.h"
#include "features/fiscal_documents/FiscalDocumentsModels.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace varno {

class FiscalDocumentsViewState;

// What the list card, the grid and the pagination show, worked out apart from
// the widgets so that each text and count can be checked on its own.

// The counters of the list card's toolbar, over the documents of the page on
// screen only (a selected key of no document of the page counts nowhere).
// They come from the same eligibility the batch actions use, so a button and
// its action never disagree.
struct FiscalDocumentsSelectionCounts {
    int onPage = 0;
    int selected = 0;
    int withXml = 0;
    int model55 = 0;
    int launchable = 0;
    int alreadyWritten = 0;

    // The grid's select-all box: unticked with no document or none selected,
    // ticked when every document of the page is, partial otherwise.
    Qt::CheckState selectAllState() const;
};
FiscalDocumentsSelectionCounts fiscalDocumentsSelectionCounts(
    const QList<FiscalDocumentItem> &page, const QSet<QString> &selectedKeys);

// The filters as the form shows them (not the query last sent); the defaults
// are the screen's own.
struct FiscalDocumentFilterValues {
    QString branchId = QStringLiteral("all");
    QString manifestationStatus = QStringLiteral("all");
    QString fileStatus = QStringLiteral("all");
    QString documentModel = QStringLiteral("all");
    QString fiscalEntryStatus = QStringLiteral("not_written");
    QString periodBasis = QStringLiteral("issued");
    std::optional<QDate> periodStart;
    std::optional<QDate> periodEnd;
    bool hideParticipantEntryDocuments = true;
    bool hideEventFiles = true;
    bool hideSefazSummaries = true;
    QString accessKey;
    QString issuer;
    QString series;
    QString number;

    static FiscalDocumentFilterValues of(const FiscalDocumentsViewState &state);
    bool operator==(const FiscalDocumentFilterValues &) const = default;
};

// One label per filter that is set, in the panel's order; empty when none is.
QStringList activeFiscalDocumentFilterLabels(
    const FiscalDocumentFilterValues &filters, const QList<FiscalDocumentsBranch> &branches);

// The pagination's text. A page that holds nothing of a non-empty filter (or
// whose first position would pass its last) says so instead of a range that
// runs backwards.
QString fiscalDocumentsRangeText(qint64 page, qint64 pageSize, qint64 totalFiltered, qint64 onPage);

// The page sizes the pagination offers.
inline const QList<qint64> fiscalDocumentsPageSizes = { 25, 50, 100, 200 };

// The model badge of a row: code over tag, in a tone, with a tooltip.
struct FiscalModelBadge {
    QString code;
    QString tag;
    FiscalTone tone = FiscalTone::textSoft;
    QString tooltip;
};
FiscalModelBadge fiscalDocumentModelBadge(const FiscalDocumentItem &document);

// A tinted status icon of the grid: a Material icon name, its tone, its
// tooltip.
struct FiscalStatusIcon {
    QString icon;
    FiscalTone tone = FiscalTone::textSoft;
    QString message;
    bool operator==(const FiscalStatusIcon &) const = default;
};
// The "SEFAZ" column: the XML state, then the NSU and the bonus mark when
// they apply.
QList<FiscalStatusIcon> fiscalSefazStatusIcons(const FiscalDocumentItem &document);
FiscalStatusIcon fiscalManifestStatusIcon(const FiscalDocumentItem &document);
FiscalStatusIcon fiscalMdeStatusIcon(const FiscalDocumentItem &document);
FiscalStatusIcon fiscalEntryStatusIcon(const FiscalDocumentItem &document);

// The four manifestation buttons of a row, in order.
struct FiscalManifestAction {
    QString eventCode;
    QString icon;
    QString tooltip;
    FiscalTone tone = FiscalTone::info;
};
const QList<FiscalManifestAction> &fiscalManifestActions();

// The issuer column's second line: the issuer's CNPJ, else the recipient's.
QString fiscalDocumentCnpjLine(const FiscalDocumentItem &document);

} // namespace varno
