/*
 * The state loads the document's supplier items from the supplier-fractions endpoint, chooses the
 * first one, and on save posts the chosen item's supplier code through the shared fraction save.
 * The dialog shows a dropdown of the items, a line naming the linked ERP product, the fraction row
 * and an empty-list notice. It redraws all of them each time the state emits changed(). The
 * constructor connects that signal and draws once before it starts the load, so every change the
 * load makes reaches the widgets.
 */
#include "features/fiscal_entry/FiscalEntrySupplierFractionDialog.h"

#include "features/fiscal_entry/FiscalEntryDialogSupport.h"
#include "helpers/JsonReaders.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "widgets/LabeledDropdown.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>

namespace varno {

using namespace std::chrono_literals;

namespace {

// A load waits at most 30 seconds; a save waits up to 120.
constexpr auto fractionLoadTimeout = 30s;
constexpr auto fractionSaveTimeout = 120s;

} // namespace

FiscalEntrySupplierFractionDialogState::FiscalEntrySupplierFractionDialogState(
    FiscalEntryDocument document, QObject *parent)
    : FiscalEntryFractionDialogState(std::move(document), {}, parent)
{
}

QUrl FiscalEntrySupplierFractionDialogState::fractionsUrl() const
{
    // Load and save both go to this one path under the document's URL.
    return documentUrl(QStringLiteral("/supplier-fractions"));
}

void FiscalEntrySupplierFractionDialogState::selectItem(std::optional<int> index)
{
    // An index outside items_ counts as no choice, so selected_ is either empty or a valid
    // position.
    if (index && (*index < 0 || *index >= items_.size()))
        index.reset();
    selected_ = index;
    if (index) {
        const FiscalEntrySupplierFractionItem &item = items_.at(*index);
        fraction_->setText(formatFractionInput(item.fraction));
        // The type is normalised: "d" or "D" gives D, anything else gives M; example: "X" becomes
        // M.
        fractionType_ = item.fractionType.toUpper() == QLatin1String("D") ? QStringLiteral("D") : QStringLiteral("M");
    } else {
        fraction_->clear();
        fractionType_ = QStringLiteral("M");
    }
    // Emitted on every call, even when the choice did not change.
    Q_EMIT changed();
}

QCoro::Task<> FiscalEntrySupplierFractionDialogState::loadItems()
{
    const QUrl url = fractionsUrl();
    // Wraps takeItems so the shared loadList can hand it the reply.
    const std::function<QCoro::Task<>(Json)> take = [this](Json list) { return takeItems(std::move(list)); };
    co_await loadList(url, fractionLoadTimeout, take);
}

QCoro::Task<> FiscalEntrySupplierFractionDialogState::takeItems(Json list)
{
    items_ = readObjectList(list, FiscalEntrySupplierFractionItem::fromJson);
    // The first item is chosen after each load, so an index from an earlier list never survives;
    // an empty list clears the field and resets the type to M.
    selectItem(items_.isEmpty() ? std::nullopt : std::optional<int>(0));
    co_return;
}

QCoro::Task<> FiscalEntrySupplierFractionDialogState::save()
{
    // A save while another save runs, or while the items are still loading, does nothing.
    if (saving() || loading_)
        co_return;
    if (!selected_) {
        setError(QStringLiteral("Selecione o produto do fornecedor."));
        co_return;
    }
    Json body = Json::object();
    // The body names the chosen item only by its supplier code; the rest of the post is left to
    // saveFraction.
    body["supplierCode"] = items_.at(*selected_).supplierCode.toStdString();
    co_await saveFraction(fractionsUrl(), std::move(body), fractionSaveTimeout, QStringLiteral("Fracao atualizada."));
}

FiscalEntrySupplierFractionDialog::FiscalEntrySupplierFractionDialog(FiscalEntryDocument document, QWidget *parent)
    : FiscalEntryDocumentDialog(QStringLiteral("Ajustar fracao do fornecedor"), QStringLiteral("tune"), 680, parent)
    , state_(new FiscalEntrySupplierFractionDialogState(std::move(document), this))
{
    setObjectName(QStringLiteral("fiscalEntrySupplierFractionDialog"));
    QWidget *content = body();
    FiscalEntrySupplierFractionDialogState *state = state_;
    // The frame's save button runs the state's save.
    bindState(state, [state] { return state->save(); });

    LabeledDropdown<int>::Fields itemFields;
    itemFields.label = QStringLiteral("Produto do fornecedor");
    // The label is built from the current items on each call, so it follows a reload.
    itemFields.labelBuilder = [state](const int &index) { return fiscalEntrySupplierItemLabel(state->items(), index); };
    itemFields.onChanged = [state](const int &index) { state->selectItem(index); };
    itemDropdown_ = new LabeledDropdown<int>(std::move(itemFields), content);
    itemDropdown_->setObjectName(QStringLiteral("fractionItemDropdown"));
    bodyLayout()->addWidget(itemDropdown_);

    linkedProduct_ = fiscalEntryDialogText({}, false, content);
    linkedProduct_->setObjectName(QStringLiteral("fractionLinkedProduct"));
    bodyLayout()->addWidget(linkedProduct_);

    // The row edits the state's own fraction controller directly, while a type change goes back
    // through setFractionType.
    fractionRow_ = new FiscalEntryFractionRow(
        &state->fractionController(), [state](const QString &type) { state->setFractionType(type); }, content);
    bodyLayout()->addWidget(fractionRow_);

    empty_ = fiscalEntryDialogText(
        QStringLiteral("Nenhum vinculo ativo em import_produto foi encontrado para os itens desta nota."), false,
        content);
    empty_->setObjectName(QStringLiteral("fractionEmpty"));
    bodyLayout()->addWidget(empty_);

    connect(state_, &FiscalEntrySupplierFractionDialogState::changed, this, [this] { redraw(); });
    redraw();
    (void)state_->loadItems();
}

void FiscalEntrySupplierFractionDialog::redraw()
{
    const FiscalEntrySupplierFractionDialogState &state = *state_;
    const bool hasItems = !state.items().isEmpty();
    // The dropdown is disabled while a save runs.
    presentItemDropdown(itemDropdown_, state.items().size(), state.selectedIndex(), !state.saving());
    if (state.selectedIndex()) {
        const FiscalEntrySupplierFractionItem &item = state.items().at(*state.selectedIndex());
        // The text is rewritten only when an item is chosen; with no choice the old text stays,
        // but the line is hidden below.
        linkedProduct_->setText(QStringLiteral("Produto Vireveve: ") + QString::number(item.productCode)
            + QStringLiteral(" - ") + item.productDescription);
    }
    linkedProduct_->setVisible(hasItems && state.selectedIndex().has_value());
    fractionRow_->present(state.fractionType(), !state.saving());
    fractionRow_->setVisible(hasItems);
    // Exactly one of the fraction row and the empty notice shows.
    empty_->setVisible(!hasItems);
    showFrame({ .loading = state.loading(),
        .saving = state.saving(),
        .canSave = state.selectedIndex().has_value(),
        .saveLabel = state.saving() ? QStringLiteral("Salvando") : QStringLiteral("Salvar fracao"),
        .error = state.errorText() });
}

QCoro::Task<std::optional<QString>> openFiscalEntrySupplierFractionDialog(QWidget *parent, FiscalEntryDocument document)
{
    return runFiscalEntryDocumentDialog(new FiscalEntrySupplierFractionDialog(std::move(document), parent));
}

} // namespace varno
