#pragma once

#include "features/products/ApplicationIssueGuidance.h"
#include "features/products/ProductModels.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace varno {

struct AppOrvellaColors;

// What the product table's cells say, apart from how they are drawn.

// The table's two layouts: one line per product, or tall rows with the tax
// chips and the changes boxes.
enum class ProductTableMode { compact, wide };

// The label and colour of a return status of a tax topic ("corrected",
// "checked", "attention", "received", "no_return"; anything else, a status
// that differs only by case included, is "Indefinido").
QString returnTopicStatusLabel(const QString &status);
QColor returnTopicColor(const QString &status, bool dark);

// One of the three tax chips of a product.
struct ProductTaxChip {
    QString topic; // "ICMS", "PIS/COFINS", "IBS/CBS"
    QString description; // through emptyAsDash
    QString status; // the trimmed return status, or "no_return" when blank
    QString icon;

    // The topic, ": ", the status label, "\nCadastro atual: " and the description.
    QString tooltip() const;
    bool noReturn() const { return status == QLatin1String("no_return"); }
};
QList<ProductTaxChip> productTaxChips(const ProductIntegration &product);

// "Codigo 1 - EAN 2 - NCM 3 - Barras 4" (wide) or "Cod 1 | EAN 2 | NCM 3"
// (compact), each value through emptyAsDash.
QString productCodesLine(const ProductIntegration &product, ProductTableMode mode);
// The description, the codes line of the layout and the three tax lines.
QString productIdentityTooltip(const ProductIntegration &product, ProductTableMode mode);

// "-" without a date, else the date as read.
QString sentTimeLabel(const std::optional<QDateTime> &sentAt);
// "Aguardando retorno" without a date, else the date as read.
QString receivedTimeLabel(const std::optional<QDateTime> &receivedAt);

QString lc224StatusTooltip(bool active);

// The conformance cell: "Correto nos 5 assuntos" (success), "Com
// divergência" (danger), "Rever descrição" (warning), else "Conferência
// pendente" (warning); its tooltip is the conformance's detail.
enum class ProductTone { brand, success, warning, danger, soft };
struct ProductConformanceCell {
    QString label;
    ProductTone tone = ProductTone::warning;
    QString tooltip;
};
ProductConformanceCell productConformanceCell(const ProductIntegration &product);

// The colour of a tone in a colour set.
QColor productToneColor(ProductTone tone, const AppOrvellaColors &colors);

// The row's one action button.
struct ProductRowAction {
    QString label;
    QString tooltip;
    QString icon;
    bool opensReview = false; // the service's review queue; else the detail
    ProductTone tone = ProductTone::brand;
};
ProductRowAction productRowAction(const ProductIntegration &product);

// The entries of the row's overflow menu.
enum class ProductOverflowAction { details, review };
struct ProductOverflowEntry {
    ProductOverflowAction action;
    QString label;
    QString icon;
};
QList<ProductOverflowEntry> productOverflowEntries(const ProductIntegration &product);

// The block control: on for an inactive product (which cannot change) or a
// product of the block list.
bool productBlockShownOn(const ProductIntegration &product, bool blocked);
QString productBlockTooltip(const ProductIntegration &product, bool value);

// The changes column of the compact layout: one line and its tooltip.
struct ProductCompactChanges {
    QString text;
    bool soft = false; // in textSoft: the product has no changes
    QString tooltip;
};
ProductCompactChanges productCompactChanges(const ProductIntegration &product);

// The changes column of the wide layout.
struct ProductWideChanges {
    enum class Kind { review, applicationIssue, none, changes };
    Kind kind = Kind::none;
    QString title; // the box's title
    QString reason; // the review message or the guidance's reason
    QString nextStep; // "Próximo passo: " and the step
    QStringList lines; // "- " and each of the first two changes; "Sem alteracoes" for none
    QString tooltip; // empty: none
};
ProductWideChanges productWideChanges(const ProductIntegration &product);

} // namespace varno
