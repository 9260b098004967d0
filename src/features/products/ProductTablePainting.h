#pragma once

#include "features/products/ProductModels.h"
#include "features/products/ProductTableCells.h"
#include "features/products/ProductTableModel.h"

#include <QFont>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QStringList>

#include <optional>

class QColor;
class QPainter;
class QWidget;

namespace varno {

struct AppOrvellaColors;

// How the product table's cells are measured and drawn, kept apart from the
// model and the view: the delegate paints with these, and the view and its
// header row find each control where it was painted.
namespace product_table {

inline constexpr int tableCompactRowHeight = 36;
inline constexpr int tableWideMinRowHeight = 104;
inline constexpr int tableWideRowPadding = 12;
inline constexpr int tableCompactHeaderHeight = 32;
inline constexpr int tableWideHeaderHeight = 44;
inline constexpr int tableToolTipWakeUpMs = 350;
inline constexpr qreal tableInactiveOpacity = 0.62;

// The fonts of the cells, from the governing theme.
struct TableFonts {
    QFont description;
    qreal descriptionLine = 0;
    QFont small;
    QFont smallBold;
    QFont chip;
    QFont conformance;
    QFont header;
    QFont action;
    QFont badge;

    explicit TableFonts(const QWidget *widget, ProductTableMode mode);
};

int cellGap(ProductTableMode mode);
QRect contentRect(const QRect &cell, ProductTableColumn column, ProductTableMode mode);
QRect checkboxIn(const QRect &cell, const QWidget *widget);
QRect blockControlIn(const QRect &cell, ProductTableMode mode, const QWidget *widget);

struct ActionGeometry {
    QRect button;
    QRect icon;
    QRect label;
};

ActionGeometry actionIn(const QRect &cell, ProductTableMode mode, const QString &label, const QFont &font);
QRect overflowIn(const QRect &cell);
QRect lc224DotIn(const QRect &cell);

// Where the parts of the wide identity cell go, from the cell's top left.
struct WideIdentity {
    QStringList description;
    qreal descriptionHeight = 0;
    std::optional<QRectF> badge;
    QRectF codes;
    QList<QRectF> chips;
    qreal height = 0;
};

WideIdentity wideIdentity(const ProductIntegration &product, const TableFonts &fonts, qreal width);

// The compact identity line: the description in five parts of the free
// width and the codes in three, both cut with an ellipsis when each is longer
// than its part; one shorter than its part leaves the rest to the other.
struct CompactIdentitySplit {
    int description = 0;
    int codesLeft = 0;
};
constexpr int compactIdentityGap = 6;
CompactIdentitySplit compactIdentitySplit(
    const QString &description, const QString &codes, const TableFonts &fonts, int free);

// The wide changes box from the cell's top left.
struct WideChangesBox {
    ProductWideChanges cell;
    QStringList reason;
    QStringList nextStep;
    qreal height = 0;
};

WideChangesBox wideChangesBox(const ProductIntegration &product, const TableFonts &fonts, qreal width);

void paintCheckbox(QPainter *painter, const QWidget *widget, const QRect &box, bool ticked, bool enabled);
void paintElided(QPainter *painter, const QRect &rect, const QString &text, const QFont &font, const QColor &color,
    Qt::Alignment alignment = Qt::AlignVCenter | Qt::AlignLeft);
void paintFitted(QPainter *painter, const QRect &rect, const QString &text, const QFont &font, const QColor &color);
void paintTaxChip(QPainter *painter, const QRectF &box, const ProductTaxChip &chip, const TableFonts &fonts,
    const AppOrvellaColors &colors, bool dark);
void paintToneBox(QPainter *painter, const QRectF &box, const QColor &tone, qreal fill, qreal border);

// The wide changes cell's box, when it has one.
QRectF wideChangesBoxRect(const QRect &content, qreal height);
QRectF wideIdentityOrigin(const QRect &content, qreal height);

} // namespace product_table

} // namespace varno
