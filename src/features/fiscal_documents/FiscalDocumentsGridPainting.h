#pragma once

#include "features/fiscal_documents/FiscalDocumentsTableModel.h"

#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

class QPainter;
class QWidget;

namespace varno {

struct AppOrvellaColors;
struct Theme;

// A place of a cell that reacts to the mouse or shows a tooltip.
struct FiscalGridHit {
    enum Kind {
        select,
        copyNumber,
        details,
        copyIssuer,
        copyCnpj,
        copyKey,
        xml,
        danfe,
        manifest,
        // A text, a badge or a status icon: a tooltip only.
        tip,
    };
    Kind kind = tip;
    QRect rect;
    QString tooltip;
    bool enabled = true;
    // The manifestation event of a manifest button; the text a copy passes.
    QString argument;
    bool clickable() const { return kind != tip; }
};

namespace fiscal_grid {

inline constexpr int gridCellPadding = 8;
inline constexpr int gridCornerRadius = 8;
inline constexpr int gridSpinnerFrameMs = 16;

// The fonts and colours one paint pass (or one hit test) of the grid uses.
struct GridLook {
    const QWidget *widget;
    const Theme &theme;
    const AppOrvellaColors &colors;
    QFont number;
    QFont small;
    QFont mono;
    QFont issuer;
    QFont value;
    QFont badgeCode;
    QFont badgeTag;
    QFont header;
    // What the cells' laid-out texts depend on.
    QString fontsKey;
};

GridLook gridLookOf(const QWidget *widget);

QRect centredRect(const QRect &area, int width, int height);

// The "Valor" column: its own width, or wider when an amount of the page does
// not fit it even at the smallest size.
int fiscalGridValueColumnWidth(const QFont &base, const FiscalDocumentsTableModel &model);

// What a cell is drawn with beyond its document: which of its hit areas the
// pointer is over or presses, and the spinners' clock.
struct GridCellPaint {
    QPainter *painter = nullptr;
    int hovered = -1;
    int pressed = -1;
    qint64 spinnerMs = 0;
};

// Lays out one cell, and paints it when paint has a painter: the same
// function serves the drawing, the clicks and the tooltips, so a control is
// always where it is drawn. Returns the cell's hit areas.
QList<FiscalGridHit> layOutGridCell(const GridLook &look, const FiscalDocumentsTableModel &model, int row,
    const QRect &cell, int column, const GridCellPaint &paint = {});

} // namespace fiscal_grid

} // namespace varno
