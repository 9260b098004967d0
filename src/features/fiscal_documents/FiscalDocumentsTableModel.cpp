// The documents grid's rows as an item model, apart from how the grid draws
// them: what each cell says, copies and shows as its tooltip, and the marks
// that repaint a row without a reset.
#include "features/fiscal_documents/FiscalDocumentsTableModel.h"

#include "features/fiscal_documents/FiscalDocumentsFormat.h"
#include "helpers/Dates.h"
#include "helpers/PlainText.h"

#include <QSize>

namespace varno {

using namespace fiscal_grid;

namespace {

// Empty messages are kept, unlike the joined lambda in data, which drops empty parts.
QString joinedMessages(const QList<FiscalStatusIcon> &icons, const QString &separator)
{
    QStringList messages;
    for (const FiscalStatusIcon &icon : icons)
        messages.append(icon.message);
    return messages.join(separator);
}

} // namespace

FiscalDocumentsTableModel::FiscalDocumentsTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void FiscalDocumentsTableModel::setDocuments(QList<FiscalDocumentItem> documents)
{
    // A reset, not dataChanged, because the row count changes; the table reapplies its column
    // widths on it.
    beginResetModel();
    documents_ = std::move(documents);
    // The keys and values are read for every row (selection, the value
    // column's width); the rest of a row's texts when it is first drawn,
    // copied or asked for its tooltip.
    texts_.clear();
    texts_.resize(documents_.size());
    keys_.clear();
    keys_.reserve(documents_.size());
    values_.clear();
    values_.reserve(documents_.size());
    for (const FiscalDocumentItem &document : std::as_const(documents_)) {
        keys_.append(document.selectionKey());
        values_.append(document.valueLabel());
    }
    endResetModel();
}

const FiscalGridRowTexts &FiscalDocumentsTableModel::rowTexts(int row) const
{
    // The row must be in range: it indexes the cache with no check. A filled entry is reused until
    // the next setDocuments.
    std::optional<FiscalGridRowTexts> &texts = texts_[std::size_t(row)];
    if (!texts) {
        const FiscalDocumentItem &document = documents_.at(row);
        FiscalGridRowTexts made;
        made.number = document.displayNumber();
        // With no issuedAt the date stays empty and the note column leaves it out.
        if (document.issuedAt)
            made.issued = formatDateTimeShort(*document.issuedAt);
        made.issuer = document.issuerName.trimmed();
        made.cnpjLine = fiscalDocumentCnpjLine(document).trimmed();
        made.badge = fiscalDocumentModelBadge(document);
        made.sefaz = fiscalSefazStatusIcons(document);
        made.manifestation = fiscalManifestStatusIcon(document);
        made.mde = fiscalMdeStatusIcon(document);
        made.entry = fiscalEntryStatusIcon(document);
        texts = std::move(made);
    }
    return *texts;
}

void FiscalDocumentsTableModel::setMarks(FiscalDocumentsGridMarks marks)
{
    // Equal marks emit nothing, so repeated calls cost no repaint.
    if (marks == marks_)
        return;
    marks_ = std::move(marks);
    // The whole grid is signalled without a reset, so the view keeps its scroll position and cell
    // selection.
    if (!documents_.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(documents_.size()) - 1, fiscal_grid::columnCount - 1));
    // The header is signalled even with no rows, so the select-all box is always refreshed.
    Q_EMIT headerDataChanged(Qt::Horizontal, selectColumn, selectColumn);
}

bool FiscalDocumentsTableModel::isSelected(int row) const
{
    // The selection goes by key, so a document stays selected when a new page holds the same key.
    return marks_.selectedKeys.contains(keys_.at(row));
}

bool FiscalDocumentsTableModel::isManifesting(int row) const
{
    // At most one row carries each busy mark, the one whose key matches.
    return marks_.manifestingKey && *marks_.manifestingKey == keys_.at(row);
}

bool FiscalDocumentsTableModel::isLoadingDetails(int row) const
{
    return marks_.detailsKey && *marks_.detailsKey == keys_.at(row);
}

Qt::CheckState FiscalDocumentsTableModel::selectAllState() const
{
    // This is worked out at each call, which includes each paint of the header's box.
    return fiscalDocumentsSelectionCounts(documents_, marks_.selectedKeys).selectAllState();
}

int FiscalDocumentsTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : int(documents_.size());
}

int FiscalDocumentsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : fiscal_grid::columnCount;
}

QString FiscalDocumentsTableModel::columnTitle(int column)
{
    // The titles follow the Column enum's order; the select column has no title, and an
    // out-of-range column gives an empty string through value.
    static const QStringList titles = { QString(), QStringLiteral("Nota"), QStringLiteral("Ver"),
        QStringLiteral("Emitente"), QStringLiteral("Chave"), QStringLiteral("Valor"), QStringLiteral("SEFAZ"),
        QStringLiteral("Manifestacao"), QStringLiteral("MD-e"), QStringLiteral("Escrituracao"),
        QStringLiteral("Arquivos"), QStringLiteral("Manifestar") };
    return titles.value(column);
}

QVariant FiscalDocumentsTableModel::data(const QModelIndex &index, int role) const
{
    // Invalid indexes and indexes with a parent give an empty QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const FiscalDocumentItem &document = documents_.at(index.row());
    const int column = index.column();
    if (role == Qt::CheckStateRole)
        return column == selectColumn ? QVariant(isSelected(index.row()) ? Qt::Checked : Qt::Unchecked) : QVariant();
    // These alignments match the header's title painting.
    if (role == Qt::TextAlignmentRole) {
        if (column == valueColumn)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (column == noteColumn || column == issuerColumn || column == keyColumn)
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant(Qt::AlignCenter);
    }
    const FiscalGridRowTexts &texts = rowTexts(index.row());
    // Empty parts are dropped before joining: the parts "a", "" and "c" give "a - c".
    const auto joined = [](QStringList parts) {
        parts.removeAll(QString());
        return parts.join(QStringLiteral(" - "));
    };
    if (role == Qt::DisplayRole) {
        switch (column) {
        case noteColumn:
            return joined({ texts.number, document.branchName, texts.issued });
        case issuerColumn:
            return joined({ texts.issuer, texts.cnpjLine });
        case keyColumn:
            return document.accessKey;
        case valueColumn:
            // The value label is the one kept for every row, not recomputed here.
            return valueLabel(index.row());
        case sefazColumn:
            return joinedMessages(texts.sefaz, QStringLiteral(" "));
        case manifestationColumn:
            return manifestStatusLabel(document.manifestationStatus);
        case mdeColumn:
            return texts.mde.message;
        case entryColumn:
            return texts.entry.message;
        default:
            return QString();
        }
    }
    if (role == Qt::ToolTipRole) {
        switch (column) {
        case noteColumn:
            return plainToolTip(texts.badge.tooltip);
        case viewColumn:
            return QStringLiteral("Visualizar nota fiscal");
        case issuerColumn:
            return plainToolTip(texts.issuer);
        case keyColumn:
            return plainToolTip(document.accessKey);
        case valueColumn:
            return valueLabel(index.row());
        case sefazColumn:
            return plainToolTip(joinedMessages(texts.sefaz, QStringLiteral("\n")));
        case manifestationColumn:
            return plainToolTip(texts.manifestation.message);
        case mdeColumn:
            return plainToolTip(texts.mde.message);
        case entryColumn:
            return plainToolTip(texts.entry.message);
        case filesColumn:
            // Only the files column's tooltip depends on whether the document has an XML file.
            return document.hasXml ? QStringLiteral("Baixar XML") : QStringLiteral("XML completo indisponivel");
        default:
            return QVariant();
        }
    }
    return {};
}

QVariant FiscalDocumentsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= fiscal_grid::columnCount)
        return {};
    if (role == Qt::DisplayRole)
        return columnTitle(section);
    if (role == Qt::CheckStateRole && section == selectColumn)
        return QVariant(selectAllState());
    // The size hint gives each section its fixed width and the header's height.
    if (role == Qt::SizeHintRole)
        return QSize(columnWidths[std::size_t(section)], headerHeight);
    return {};
}

Qt::ItemFlags FiscalDocumentsTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid cell can be selected for copying; none is editable or checkable through the
    // view.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace varno
