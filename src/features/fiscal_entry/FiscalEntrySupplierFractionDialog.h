#pragma once

#include "features/fiscal_entry/FiscalEntryDialogSupport.h"
#include "features/fiscal_entry/FiscalEntryDocumentDialog.h"
#include "features/fiscal_entry/FiscalEntryModels.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace varno {

class ThemedText;

// What the supplier-fraction dialog works on: the document's supplier items
// with an active supplier-product link in the ERP, the one chosen, its
// fraction and type, and the load and save of the fraction.
class FiscalEntrySupplierFractionDialogState final : public FiscalEntryFractionDialogState {
    Q_OBJECT
public:
    explicit FiscalEntrySupplierFractionDialogState(FiscalEntryDocument document, QObject *parent = nullptr);

    const QList<FiscalEntrySupplierFractionItem> &items() const { return items_; }
    // The index of the chosen item in items().
    const std::optional<int> &selectedIndex() const { return selected_; }

    // Chooses an item (or none): its fraction goes into the field, its type
    // (D, any case, else M) into the type.
    void selectItem(std::optional<int> index);

    QCoro::Task<> loadItems();
    // Checks the choice and the fraction, then posts them; a success is
    // told through saved().
    QCoro::Task<> save();

private:
    QUrl fractionsUrl() const;
    QCoro::Task<> takeItems(Json list);

    QList<FiscalEntrySupplierFractionItem> items_;
    std::optional<int> selected_;
};

// "Ajustar fracao do fornecedor": the supplier item to fix, the ERP product
// it is linked to, and its fraction with the type.
class FiscalEntrySupplierFractionDialog final : public FiscalEntryDocumentDialog {
    Q_OBJECT
public:
    FiscalEntrySupplierFractionDialog(FiscalEntryDocument document, QWidget *parent = nullptr);

    FiscalEntrySupplierFractionDialogState &state() const { return *state_; }
    LabeledDropdown<int> *itemDropdown() const { return itemDropdown_; }
    FiscalEntryFractionRow *fractionRow() const { return fractionRow_; }
    ThemedText *linkedProductLine() const { return linkedProduct_; }
    ThemedText *emptyLine() const { return empty_; }

private:
    void redraw();

    FiscalEntrySupplierFractionDialogState *state_;
    LabeledDropdown<int> *itemDropdown_ = nullptr;
    ThemedText *linkedProduct_ = nullptr;
    FiscalEntryFractionRow *fractionRow_ = nullptr;
    ThemedText *empty_ = nullptr;
};

// Opens the dialog modal over the window of parent and waits until it closes:
// the save's text, or nothing when the operator left it.
QCoro::Task<std::optional<QString>> openFiscalEntrySupplierFractionDialog(
    QWidget *parent, FiscalEntryDocument document);

} // namespace varno
