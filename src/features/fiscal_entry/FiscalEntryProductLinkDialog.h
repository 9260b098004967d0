#pragma once

#include "features/fiscal_entry/FiscalEntryDocumentDialog.h"
#include "features/fiscal_entry/FiscalEntryModels.h"
#include "helpers/TextController.h"

#include <QList>
#include <QObject>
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
// newest ends. Once the dialog has closed, nothing that arrives touches it.
class FiscalEntryProductLinkDialogState final : public QObject {
    Q_OBJECT
public:
    explicit FiscalEntryProductLinkDialogState(FiscalEntryDocument document, QObject *parent = nullptr);

    static constexpr int searchLimit = 20;

    const FiscalEntryDocument &document() const { return document_; }
    TextController &searchController() const { return *search_; }
    TextController &fractionController() const { return *fraction_; }
    const QList<FiscalEntryPendingProductLink> &pendingItems() const { return pending_; }
    const QList<FiscalEntryVireveveProductOption> &productOptions() const { return options_; }
    // Indexes into pendingItems() and productOptions().
    const std::optional<int> &selectedPending() const { return selectedPending_; }
    const std::optional<int> &selectedProduct() const { return selectedProduct_; }
    const QString &fractionType() const { return fractionType_; }
    bool loading() const { return loading_; }
    bool searching() const { return searching_; }
    bool saving() const { return saving_; }
    const std::optional<QString> &errorText() const { return errorText_; }
    // Grows each time the product options are replaced.
    quint64 optionsVersion() const { return optionsVersion_; }

    // Chooses an item: the chosen product is cleared, its description goes
    // into the search field and a search starts.
    void choosePending(int index);
    void chooseProduct(int index);
    // An empty choice is M.
    void setFractionType(const QString &type);

    // The pending items, then the search for the first one.
    QCoro::Task<> loadPending();
    // Never fails: a failure shows in the error line, the list stays.
    QCoro::Task<> searchProducts();
    QCoro::Task<> saveLink();
    void close() { closed_ = true; }

Q_SIGNALS:
    void changed();
    void saved(const QString &confirmation);

private:
    QUrl documentUrl(const QString &suffix) const;
    void setError(const QString &text);

    FiscalEntryDocument document_;
    TextController *search_;
    TextController *fraction_;
    QList<FiscalEntryPendingProductLink> pending_;
    QList<FiscalEntryVireveveProductOption> options_;
    std::optional<int> selectedPending_;
    std::optional<int> selectedProduct_;
    QString fractionType_ = QStringLiteral("M");
    bool loading_ = true;
    bool searching_ = false;
    bool saving_ = false;
    bool closed_ = false;
    quint64 searchRequests_ = 0;
    quint64 optionsVersion_ = 0;
    std::optional<QString> errorText_;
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
    bool isSaving() const override { return state_->saving(); }
    void closing() override { state_->close(); }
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
