#pragma once

#include "features/products/ProductModels.h"
#include "features/products/ProductTaxModels.h"
#include "models/AuditLogEntry.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace varno {

class ProductPhoto;

// The sections of the product detail, in the order the navigation lists them.
enum class ProductDetailSection { summary, taxes, history, codes };

struct ProductDetailNavigationItem {
    ProductDetailSection section;
    QString icon;
    QString title;
    QString subtitle;
};
const QList<ProductDetailNavigationItem> &productDetailNavigationItems();

// From this window width on, the navigation is a side rail with the photo
// and the header shows the status pills.
inline constexpr int productDetailWideWidth = 920;
inline constexpr int productDetailRailWidth = 196;

// The audit entries as the detail lists them: newest first, equal times by
// the higher id first.
QList<AuditLogEntry> sortedProductAuditEntries(QList<AuditLogEntry> entries);

// The conformance line of the identity header.
struct ProductConformanceLine {
    QString text;
    bool verified = false; // drawn in the success colour
    QString tooltip;
};
ProductConformanceLine productConformanceLine(const ProductIntegration &product);

// The two paragraphs of the header's help.
const QString &productDetailHelpText();

// Puts the trimmed value on the clipboard and confirms it with
// "<label> copiado." over the context's window; a blank value does nothing.
void copyProductInfo(const QWidget *context, const QString &label, const QString &value);

// The section navigation: a scrolling strip of icon and title (horizontal)
// or a column of icon, title and subtitle with the photo at the bottom
// (vertical; the photo is placed in it when given).
QWidget *buildProductDetailNavigation(ProductDetailSection selected, bool horizontal,
    std::function<void(ProductDetailSection)> onSelect, ProductPhoto *photo, QWidget *parent);

// The identity header: badge, caption, description, conformance, the five
// copyable identifiers, the pills when wide, help and close.
QWidget *buildProductDetailIdentityHeader(
    const ProductIntegration &product, bool compact, bool wide, std::function<void()> close, QWidget *parent);

// What the section body is built from.
struct ProductDetailBodyInputs {
    ProductIntegration product;
    ProductHistoryData data;
    ProductDetailSection section = ProductDetailSection::summary;
    bool compact = false;
    std::function<void()> showHistory;
    // Builds the consultation view for the summary.
    std::function<QWidget *(QWidget *parent)> buildConsultation;
};
// The body of the selected section.
QWidget *buildProductDetailSectionBody(const ProductDetailBodyInputs &inputs, QWidget *parent);

// The history section: the sorted entries as timeline rows, or the empty state.
QWidget *buildProductHistorySection(const QList<AuditLogEntry> &sortedEntries, QWidget *parent);
// The codes section: title, subtitle and the card of five copyable rows.
QWidget *buildProductCodesSection(const ProductIntegration &product, QWidget *parent);
// A 1 px line in the border colour, across (horizontal) or down.
QWidget *productDetailDivider(Qt::Orientation orientation, QWidget *parent);

// Centred icon and message.
QWidget *buildProductDetailEmptyState(const QString &icon, const QString &message, QWidget *parent);
// What the dialog shows when its first load failed.
QWidget *buildProductDetailFailure(std::function<void()> close, QWidget *parent);

} // namespace varno
