#pragma once

#include "features/fiscal_entry/FiscalEntryDialogSupport.h"
#include "features/fiscal_entry/FiscalEntryDocumentDialog.h"
#include "features/fiscal_entry/FiscalEntryModels.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

class QScrollArea;

namespace varno {

class LabeledTextInput;
class ThemedText;
class TintedBox;

// What the product-link dialog works on: the document's items without an ERP
// product, the ERP products the search found in the document's branch, the
// two choices and the fraction with its type. Of searches that overlap, the
// newest wins: an older reply is dropped and "searching" lasts until the
// newest ends.
class FiscalEntryProductLinkDialogState final : public FiscalEntryFractionDialogState {
    Q_OBJECT
public:
    explicit FiscalEntryProductLinkDialogState(FiscalEntryDocument document, QObject *parent = nullptr);

    static constexpr int searchLimit = 20;

    TextController &searchController() const { return *search_; }
    const QList<FiscalEntryPendingProductLink> &pendingItems() const { return pending_; }
    const QList<FiscalEntryVireveveProductOption> &productOptions() const { return options_; }
    // Indexes into pendingItems() and productOptions().
    const std::optional<int> &selectedPending() const { return selectedPending_; }
    const std::optional<int> &selectedProduct() const { return selectedProduct_; }
    bool searching() const { return searching_; }
    // Grows each time the product options are replaced.
    quint64 optionsVersion() const { return optionsVersion_; }

    // Chooses an item: the chosen product is cleared, its description goes
    // into the search field and a search starts.
    void choosePending(int index);
    void chooseProduct(int index);

    // The pending items, then the search for the first one.
    QCoro::Task<> loadPending();
    // Never fails: a failure shows in the error line, the list stays.
    QCoro::Task<> searchProducts();
    QCoro::Task<> saveLink();

private:
    QCoro::Task<> takePending(Json list);

    TextController *search_;
    QList<FiscalEntryPendingProductLink> pending_;
    QList<FiscalEntryVireveveProductOption> options_;
    std::optional<int> selectedPending_;
    std::optional<int> selectedProduct_;
    bool searching_ = false;
    quint64 searchRequests_ = 0;
    quint64 optionsVersion_ = 0;
};

// The subtitle of a product found: "EAN ..." (when it has a barcode),
// "Compra 3.50" and "Venda 5.00", joined by " | ".
QString fiscalEntryProductOptionSubtitle(const FiscalEntryVireveveProductOption &option);

// "Vincular produto do fornecedor": the item of the note, the fraction, the
// search of the branch's ERP products and the product chosen among them.
class FiscalEntryProductLinkDialog final : public FiscalEntryDocumentDialog {
    Q_OBJECT
public:
    FiscalEntryProductLinkDialog(FiscalEntryDocument document, QWidget *parent = nullptr);

    FiscalEntryProductLinkDialogState &state() const { return *state_; }
    LabeledDropdown<int> *pendingDropdown() const { return pendingDropdown_; }
    FiscalEntryFractionRow *fractionRow() const { return fractionRow_; }
    LabeledTextInput *searchField() const { return searchField_; }
    OButton *searchButton() const { return searchButton_; }
    // The product rows shown now, in the order of the options.
    QList<QWidget *> optionRows() const { return optionRows_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void redraw();
    void redrawOptions();

    FiscalEntryProductLinkDialogState *state_;
    LabeledDropdown<int> *pendingDropdown_ = nullptr;
    ThemedText *issue_ = nullptr;
    FiscalEntryFractionRow *fractionRow_ = nullptr;
    QWidget *searchRow_ = nullptr;
    LabeledTextInput *searchField_ = nullptr;
    OButton *searchButton_ = nullptr;
    TintedBox *results_ = nullptr;
    QWidget *resultsProgress_ = nullptr;
    QScrollArea *resultsScroll_ = nullptr;
    QWidget *resultsList_ = nullptr;
    ThemedText *noResults_ = nullptr;
    ThemedText *empty_ = nullptr;
    QList<QWidget *> optionRows_;
    // The options the rows were built from, so that a redraw that changes
    // nothing else keeps them.
    std::optional<quint64> shownOptionsVersion_;
};

QCoro::Task<std::optional<QString>> openFiscalEntryProductLinkDialog(QWidget *parent, FiscalEntryDocument document);

} // namespace varno
