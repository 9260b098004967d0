#pragma once

#include "features/fiscal_documents/FiscalDocumentsModels.h"
#include "widgets/ModalPanel.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <functional>
#include <optional>

class QTableView;

namespace varno {

using CopyHandler = std::function<void(const QString &text)>;

// The box of one header field: its label, its value (at most two lines, the
// whole value as tooltip) and, with a copy handler, a copy button that
// passes the whole value on.
class FiscalDocumentDetailField final : public QWidget {
    Q_OBJECT
public:
    FiscalDocumentDetailField(const QString &label, const QString &value, int width, bool monospace,
        CopyHandler onCopy = {}, QWidget *parent = nullptr);
    QString label() const { return label_; }
    QString value() const { return value_; }
    bool hasCopyButton() const { return copyButton_ != nullptr; }
    QWidget *copyButton() const { return copyButton_; }

    // As tall as its texts need at its own width (a long value wraps onto
    // its second line only when it must).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString label_;
    QString value_;
    QWidget *copyButton_ = nullptr;
};

// The item lines of a document as a table model, one row per item in the
// reply's order; every cell is display text.
class FiscalDocumentItemsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FiscalDocumentItemsModel(QList<FiscalDocumentDetailItem> items, QObject *parent = nullptr);

    static const QStringList &columnTitles();
    static constexpr int descriptionColumn = 2;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QString cellText(int row, int column) const;

private:
    QList<FiscalDocumentDetailItem> items_;
};

// The details of one received document: header fields and item lines. It
// shows what it was given and sends nothing; the copy buttons go through the
// screen's copy handler. A click outside, Escape or "Fechar" closes it.
class FiscalDocumentDetailsDialog final : public ModalPanel {
    Q_OBJECT
public:
    FiscalDocumentDetailsDialog(const FiscalDocumentDetails &details, CopyHandler onCopy, QWidget *parent = nullptr);

    QList<FiscalDocumentDetailField *> fields() const { return fields_; }
    QTableView *itemsTable() const { return table_; }

    static constexpr int itemRowHeight = 56;
    static constexpr int itemHeaderHeight = 38;

protected:
    bool event(QEvent *event) override;

private:
    void styleTable();

    QList<FiscalDocumentDetailField *> fields_;
    QTableView *table_ = nullptr;
};

} // namespace varno
