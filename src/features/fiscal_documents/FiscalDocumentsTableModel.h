#pragma once

#include "features/fiscal_documents/FiscalDocumentsListTexts.h"
#include "features/fiscal_documents/FiscalDocumentsModels.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QSet>
#include <QStaticText>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace varno {

// The busy marks and selection the rows are drawn with.
struct FiscalDocumentsGridMarks {
    QSet<QString> selectedKeys;
    std::optional<QString> manifestingKey;
    std::optional<QString> detailsKey;
    bool operator==(const FiscalDocumentsGridMarks &) const = default;
};

// The twelve fixed columns of the documents grid.
namespace fiscal_grid {
enum Column {
    selectColumn,
    noteColumn,
    viewColumn,
    issuerColumn,
    keyColumn,
    valueColumn,
    sefazColumn,
    manifestationColumn,
    mdeColumn,
    entryColumn,
    filesColumn,
    manifestColumn,
    columnCount
};
inline constexpr std::array<int, columnCount> columnWidths = { 42, 210, 44, 218, 246, 92, 112, 78, 64, 82, 88, 148 };
inline constexpr int contentWidth = 1424; // the columns' own widths together
inline constexpr int headerHeight = 34;
inline constexpr int rowHeight = 58;
} // namespace fiscal_grid

// One text of a cell as it is drawn: cut to its room and placed (its top
// left), relative to the cell's top left.
struct FiscalGridDrawnText {
    QPointF at;
    QString shown;
    QFont font;
    qreal width = 0;
    // `shown` shaped once: a wheel step repaints a strip of cells, and
    // shaping their texts again at each paint was most of the step.
    QStaticText glyphs;
    // Whether `shown` leaves part of the text out.
    bool cut = false;
};

// What a row shows, worked out when it is first drawn or asked for, then kept
// for the page rather than worked out at each paint. Its selection key and
// value label are read for every row with the page, so the model holds them
// itself (`valueLabel`).
struct FiscalGridRowTexts {
    QString number;
    QString issued;
    QString issuer;
    QString cnpjLine;
    FiscalModelBadge badge;
    QList<FiscalStatusIcon> sefaz;
    FiscalStatusIcon manifestation;
    FiscalStatusIcon mde;
    FiscalStatusIcon entry;
    // Each cell's texts, laid out once for the grid's fonts and the cell's
    // width and only drawn from then on.
    mutable std::array<QList<FiscalGridDrawnText>, fiscal_grid::columnCount> drawn;
    mutable std::array<int, fiscal_grid::columnCount> drawnWidths {};
    mutable QString drawnFonts;
};

// One page of documents as a table model: one row per document in the
// page's order, twelve columns. Each cell's display text is what a copy of
// it gives; its tooltip is the cell's main tooltip; the first column carries
// the document's selection as its check state and the header the select-all
// state. The marks change without a reset, so a selection or a busy mark
// repaints the rows and keeps the view where it was.
class FiscalDocumentsTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FiscalDocumentsTableModel(QObject *parent = nullptr);

    void setDocuments(QList<FiscalDocumentItem> documents);
    void setMarks(FiscalDocumentsGridMarks marks);
    const QList<FiscalDocumentItem> &documents() const { return documents_; }
    const FiscalDocumentsGridMarks &marks() const { return marks_; }
    const FiscalDocumentItem &document(int row) const { return documents_.at(row); }
    // Worked out at the first question and kept until the next page.
    const FiscalGridRowTexts &rowTexts(int row) const;
    const QString &valueLabel(int row) const { return values_.at(row); }
    bool isSelected(int row) const;
    bool isManifesting(int row) const;
    bool isLoadingDetails(int row) const;
    bool anyDetailsLoading() const { return marks_.detailsKey.has_value(); }
    Qt::CheckState selectAllState() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    static QString columnTitle(int column);

private:
    QList<FiscalDocumentItem> documents_;
    mutable std::vector<std::optional<FiscalGridRowTexts>> texts_;
    QStringList keys_;
    QStringList values_;
    FiscalDocumentsGridMarks marks_;
};

} // namespace varno
