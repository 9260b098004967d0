/*
 * Links a supplier item of a document that has no ERP product yet to an existing ERP product. The
 * state, built on the fraction dialog state, loads the document's pending items, picks the first,
 * searches products with that item's description and, on save, posts the item's supplierCode and
 * the chosen productId through saveFraction. Searches are numbered so only the newest reply is
 * applied, and each one bumps optionsVersion. The dialog redraws from the state on every changed
 * signal, rebuilding the result rows only when optionsVersion moves and otherwise just re-marking
 * them.
 */
#include "features/fiscal_entry/FiscalEntryProductLinkDialog.h"

#include "api/LocalControlHttpClient.h"
#include "features/fiscal_entry/FiscalEntryDialogSupport.h"
#include "helpers/JsonReaders.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/painting/Progress.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/LabeledDropdown.h"
#include "widgets/LabeledTextInput.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>

namespace varno {

using namespace std::chrono_literals;

namespace {

// 30 seconds for the pending list and each product search, 120 for the save.
constexpr auto productLinkLoadTimeout = 30s;
constexpr auto productLinkSaveTimeout = 120s;
// Height of the whole results box, border included; the scroll area gets 2 less.
constexpr int productLinkResultsHeight = 280;

// One ERP product of the results: the radio or check mark, the code and
// description, and its barcode and prices. A click chooses it.
class ProductLinkOptionRow final : public QWidget {
public:
    ProductLinkOptionRow(
        const FiscalEntryVireveveProductOption &option, std::function<void()> onChoose, QWidget *parent)
        : QWidget(parent)
        , onChoose_(std::move(onChoose))
    {
        setObjectName(QStringLiteral("linkOption"));
        setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(12);
        // The colour lambda reads chosen_ at paint time, so the update in present turns the mark
        // to the success colour without rebuilding the icon.
        mark_ = new ThemedIcon(
            QStringLiteral("outlined/radio_button_unchecked"), 22,
            [this](const QWidget *w) { return chosen_ ? orvella(w).success : orvella(w).textHint; }, this);
        row->addWidget(mark_, 0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = new ThemedText(
            QString::number(option.productCode) + QStringLiteral(" - ") + option.description,
            [](const QWidget *w) { return themeOf(w).text.bodyMedium.withWeight(600); },
            [](const QWidget *w) { return orvella(w).text; }, 2, this);
        title->setObjectName(QStringLiteral("linkOptionTitle"));
        fittedDialogText(title);
        auto *subtitle = new ThemedText(
            fiscalEntryProductOptionSubtitle(option), [](const QWidget *w) { return themeOf(w).text.bodySmall; },
            [](const QWidget *w) { return orvella(w).textSoft; }, 1, this);
        subtitle->setObjectName(QStringLiteral("linkOptionSubtitle"));
        fittedDialogText(subtitle);
        texts->addWidget(title);
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
    }

    // Called on every redraw; a disabled row keeps its mark but ignores clicks and shows the plain
    // arrow cursor.
    void present(bool chosen, bool enabled)
    {
        chosen_ = chosen;
        enabled_ = enabled;
        mark_->setIcon(
            chosen ? QStringLiteral("filled/check_circle") : QStringLiteral("outlined/radio_button_unchecked"));
        setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setProperty("chosen", chosen);
        update();
    }
    bool isChosen() const { return chosen_; }

protected:
    // Only the chosen row is painted, with the brand colour at 10 % opacity; the others stay
    // transparent over the results box.
    void paintEvent(QPaintEvent *) override
    {
        if (!chosen_)
            return;
        QPainter painter(this);
        painter.fillRect(rect(), withOpacity(orvella(this).brand, 0.10));
    }
    // Choosing happens on release inside the row, so a press dragged out of it chooses nothing.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && enabled_ && rect().contains(event->position().toPoint()) && onChoose_)
            onChoose_();
    }

private:
    std::function<void()> onChoose_;
    ThemedIcon *mark_ = nullptr;
    bool chosen_ = false;
    bool enabled_ = true;
};

// A thin line in the border colour between two rows.
class ProductLinkDivider final : public QWidget {
public:
    explicit ProductLinkDivider(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    // Fills its one-pixel height with the theme's border colour.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), orvella(this).border);
    }
};

} // namespace

// Example: barcode "789", cost 3.5 and sale 5 give "EAN 789 | Compra 3.50 | Venda 5.00"; an empty
// barcode drops the first part.
QString fiscalEntryProductOptionSubtitle(const FiscalEntryVireveveProductOption &option)
{
    QStringList parts;
    if (!option.barcode.isEmpty())
        parts.append(QStringLiteral("EAN ") + option.barcode);
    parts.append(QStringLiteral("Compra ") + QString::number(option.costPrice, 'f', 2));
    parts.append(QStringLiteral("Venda ") + QString::number(option.salePrice, 'f', 2));
    return parts.join(QStringLiteral(" | "));
}

// The fraction base starts its fraction text at "1", and the search text starts empty until the
// pending items arrive.
FiscalEntryProductLinkDialogState::FiscalEntryProductLinkDialogState(FiscalEntryDocument document, QObject *parent)
    : FiscalEntryFractionDialogState(std::move(document), QStringLiteral("1"), parent)
    , search_(new TextController({}, this))
{
}

void FiscalEntryProductLinkDialogState::choosePending(int index)
{
    // Ignored while saving or for an index outside the pending list; a new item clears the product
    // choice and searches with its description, without waiting for the search.
    if (saving() || index < 0 || index >= pending_.size())
        return;
    selectedPending_ = index;
    selectedProduct_.reset();
    search_->setText(pending_.at(index).description);
    Q_EMIT changed();
    (void)searchProducts();
}

void FiscalEntryProductLinkDialogState::chooseProduct(int index)
{
    // Also ignored while a search runs, since the options list is about to be replaced and the
    // index could point into the old one.
    if (saving() || searching_ || index < 0 || index >= options_.size())
        return;
    selectedProduct_ = index;
    Q_EMIT changed();
}

// loadList fetches the list with the load timeout and hands the JSON to takePending.
QCoro::Task<> FiscalEntryProductLinkDialogState::loadPending()
{
    const QUrl url = documentUrl(QStringLiteral("/pending-product-links"));
    const std::function<QCoro::Task<>(Json)> take = [this](Json list) { return takePending(std::move(list)); };
    co_await loadList(url, productLinkLoadTimeout, take);
}

QCoro::Task<> FiscalEntryProductLinkDialogState::takePending(Json list)
{
    pending_ = readObjectList(list, FiscalEntryPendingProductLink::fromJson);
    // The first item is chosen at once; an empty list clears the search text and no search is
    // started.
    selectedPending_ = pending_.isEmpty() ? std::nullopt : std::optional<int>(0);
    search_->setText(selectedPending_ ? pending_.constFirst().description : QString());
    Q_EMIT changed();
    if (selectedPending_)
        co_await searchProducts();
}

QCoro::Task<> FiscalEntryProductLinkDialogState::searchProducts()
{
    // liveness tells whether the state still exists after each await. Each call takes the next
    // request number; with searches 1 and 2 in flight, the reply of 1 finds newest false and is
    // dropped, leaving searching_ true until 2 settles.
    const Liveness live = liveness();
    const quint64 request = ++searchRequests_;
    const auto newest = [this, request] { return searchRequests_ == request; };
    searching_ = true;
    // Cleared before the request, so an index into the old options can never be saved against the
    // new list.
    selectedProduct_.reset();
    errorText_.reset();
    Q_EMIT changed();
    QList<QPair<QString, QString>> query;
    query.append({ QStringLiteral("branchId"), document_.branchId });
    query.append({ QStringLiteral("query"), search_->text().trimmed() });
    query.append({ QStringLiteral("limit"), QString::number(searchLimit) });
    try {
        const Json body = co_await getFiscalEntryDialogList(
            apiUrl(QStringLiteral("/api/monitor/fiscal-entry/products"), query), productLinkLoadTimeout);
        if (!live())
            co_return;
        if (newest()) {
            // At most searchLimit options are kept; the version bump tells the dialog to rebuild
            // its rows.
            options_ = readObjectList(body, FiscalEntryVireveveProductOption::fromJson, searchLimit);
            ++optionsVersion_;
        }
    } catch (...) {
        // On failure the previous options stay on screen, with no product chosen, and only the
        // newest search may show its error.
        if (live() && newest())
            errorText_ = fiscalEntryDialogErrorText(std::current_exception());
    }
    // An older or orphaned search returns before clearing searching_, so the flag always follows
    // the newest search.
    if (!live() || !newest())
        co_return;
    searching_ = false;
    Q_EMIT changed();
}

QCoro::Task<> FiscalEntryProductLinkDialogState::saveLink()
{
    // Refused while saving or while the pending list is still loading.
    if (saving() || loading_)
        co_return;
    if (!selectedPending_ || !selectedProduct_) {
        setError(QStringLiteral("Selecione o item da nota e o produto do Vireveve."));
        co_return;
    }
    // The body holds only the pending item's supplierCode and the ERP productId.
    Json body = Json::object();
    body["supplierCode"] = pending_.at(*selectedPending_).supplierCode.toStdString();
    body["productId"] = options_.at(*selectedProduct_).productId;
    co_await saveFraction(documentUrl(QStringLiteral("/product-links")), std::move(body), productLinkSaveTimeout,
        QStringLiteral("Produto vinculado."));
}

FiscalEntryProductLinkDialog::FiscalEntryProductLinkDialog(FiscalEntryDocument document, QWidget *parent)
    : FiscalEntryDocumentDialog(QStringLiteral("Vincular produto do fornecedor"), QStringLiteral("link"), 760, parent)
    , state_(new FiscalEntryProductLinkDialogState(std::move(document), this))
{
    setObjectName(QStringLiteral("fiscalEntryProductLinkDialog"));
    QWidget *content = body();
    FiscalEntryProductLinkDialogState *state = state_;
    // The frame's save action runs saveLink on the state.
    bindState(state, [state] { return state->saveLink(); });

    LabeledDropdown<int>::Fields pendingFields;
    pendingFields.label = QStringLiteral("Produto da nota");
    // The dropdown holds indices into the pending items; the label of each comes from the item at
    // that index.
    pendingFields.labelBuilder = [state](const int &index) {
        return fiscalEntrySupplierItemLabel(state->pendingItems(), index);
    };
    pendingFields.onChanged = [state](const int &index) { state->choosePending(index); };
    pendingDropdown_ = new LabeledDropdown<int>(std::move(pendingFields), content);
    pendingDropdown_->setObjectName(QStringLiteral("linkPendingDropdown"));
    bodyLayout()->addWidget(pendingDropdown_);

    issue_ = new ThemedText(
        {}, [](const QWidget *w) { return themeOf(w).text.bodySmall; },
        [](const QWidget *w) { return orvella(w).danger; }, 0, content);
    issue_->setObjectName(QStringLiteral("linkPendingIssue"));
    fittedDialogText(issue_);
    bodyLayout()->addWidget(issue_);

    fractionRow_ = new FiscalEntryFractionRow(
        &state->fractionController(), [state](const QString &type) { state->setFractionType(type); }, content);
    bodyLayout()->addWidget(fractionRow_);

    searchRow_ = new QWidget(content);
    auto *searchLayout = new QHBoxLayout(searchRow_);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->setSpacing(12);
    LabeledTextInputFields searchFields;
    searchFields.label = QStringLiteral("Buscar produto existente no Vireveve");
    searchFields.keyboardType = KeyboardType::text;
    searchField_ = new LabeledTextInput(&state->searchController(), std::move(searchFields), searchRow_);
    searchField_->setObjectName(QStringLiteral("linkSearchField"));
    searchLayout->addWidget(searchField_, 1, Qt::AlignBottom);
    searchButton_ = OButton::outlined(
        QStringLiteral("search"), QStringLiteral("Buscar"), [state] { return state->searchProducts(); }, std::nullopt,
        false, searchRow_);
    searchButton_->setObjectName(QStringLiteral("linkSearchButton"));
    searchLayout->addWidget(searchButton_, 0, Qt::AlignBottom);
    // Enter in the search field starts a search unless a save is running; if the editor is not a
    // QLineEdit there is no Enter shortcut.
    if (auto *edit = qobject_cast<QLineEdit *>(searchField_->field()->editor()))
        connect(edit, &QLineEdit::returnPressed, this, [state] {
            if (!state->saving())
                (void)state->searchProducts();
        });
    bodyLayout()->addWidget(searchRow_);

    results_ = TintedBox::surface(content);
    results_->setColors(
        [](const QWidget *) { return QColor(Qt::transparent); }, [](const QWidget *w) { return orvella(w).border; });
    results_->setObjectName(QStringLiteral("linkResults"));
    auto *resultsLayout = new QVBoxLayout(results_);
    resultsLayout->setContentsMargins(1, 1, 1, 1);
    resultsLayout->setSpacing(0);
    auto *progress = new LinearProgressBar(results_);
    progress->setObjectName(QStringLiteral("linkSearching"));
    resultsProgress_ = progress;
    resultsLayout->addWidget(progress);
    noResults_ = fiscalEntryDialogText(QStringLiteral("Nenhum produto encontrado para esta busca."), false, results_);
    noResults_->setObjectName(QStringLiteral("linkNoResults"));
    noResults_->setContentsMargins(12, 12, 12, 12);
    resultsLayout->addWidget(noResults_);
    resultsScroll_ = new ModalScrollArea(results_);
    resultsScroll_->setObjectName(QStringLiteral("linkResultsScroll"));
    // The results box has a 1-pixel margin on each side, so 280 minus 2 gives 278 for the scroll
    // area.
    resultsScroll_->setMaximumHeight(productLinkResultsHeight - 2);
    resultsList_ = new QWidget(resultsScroll_);
    auto *listLayout = new QVBoxLayout(resultsList_);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    // The scroll area is held as a plain widget pointer, hence the cast back to ModalScrollArea to
    // set its content.
    static_cast<ModalScrollArea *>(resultsScroll_)->setContent(resultsList_);
    resultsLayout->addWidget(resultsScroll_);
    bodyLayout()->addWidget(results_);

    empty_ = fiscalEntryDialogText(
        QStringLiteral("Nenhum produto pendente de vinculo foi encontrado para esta nota."), false, content);
    empty_->setObjectName(QStringLiteral("linkEmpty"));
    bodyLayout()->addWidget(empty_);

    connect(state_, &FiscalEntryProductLinkDialogState::changed, this, [this] { redraw(); });
    redraw();
    (void)state_->loadPending();
}

// Example: a window 500 high lets the content grow to 360 before scrolling; one 150 high still
// gets 120, since 108 is under the floor.
void FiscalEntryProductLinkDialog::resizeEvent(QResizeEvent *event)
{
    // The content scrolls beyond 72 % of the window's height.
    scroller()->setMaximumHeight(std::max(120, int(height() * 0.72)));
    FiscalEntryDocumentDialog::resizeEvent(event);
}

// With no pending items only the empty message shows. With items, the results box shows the
// progress bar while searching, then either the no-results text or the scrolling list.
void FiscalEntryProductLinkDialog::redraw()
{
    const FiscalEntryProductLinkDialogState &state = *state_;
    const bool hasItems = !state.pendingItems().isEmpty();
    const bool saving = state.saving();
    presentItemDropdown(pendingDropdown_, state.pendingItems().size(), state.selectedPending(), !saving);
    // The issue text is only replaced when an item is chosen; otherwise the label is hidden below.
    if (state.selectedPending())
        issue_->setText(state.pendingItems().at(*state.selectedPending()).issue);
    issue_->setVisible(hasItems && state.selectedPending().has_value());
    fractionRow_->present(state.fractionType(), !saving);
    fractionRow_->setVisible(hasItems);
    searchField_->setLogicalEnabled(!saving);
    searchButton_->setLabel(state.searching() ? QStringLiteral("Buscando") : QStringLiteral("Buscar"));
    searchButton_->setLoading(state.searching());
    searchButton_->setLogicalEnabled(!saving && !state.searching());
    searchRow_->setVisible(hasItems);
    results_->setVisible(hasItems);
    resultsProgress_->setVisible(state.searching());
    noResults_->setVisible(!state.searching() && state.productOptions().isEmpty());
    resultsScroll_->setVisible(!state.searching() && !state.productOptions().isEmpty());
    redrawOptions();
    empty_->setVisible(!hasItems);
    // Saving is offered only once both an item and a product are chosen.
    showFrame({ .loading = state.loading(),
        .saving = saving,
        .canSave = state.selectedPending().has_value() && state.selectedProduct().has_value(),
        .saveLabel = saving ? QStringLiteral("Vinculando") : QStringLiteral("Vincular produto"),
        .error = state.errorText() });
}

void FiscalEntryProductLinkDialog::redrawOptions()
{
    const FiscalEntryProductLinkDialogState &state = *state_;
    // Rows are rebuilt only for a new options list; a choice or a save only changes their marks in
    // the loop below.
    if (shownOptionsVersion_ != state.optionsVersion()) {
        shownOptionsVersion_ = state.optionsVersion();
        QLayout *layout = resultsList_->layout();
        while (QLayoutItem *item = layout->takeAt(0)) {
            if (QWidget *widget = item->widget()) {
                // Hidden first because deleteLater leaves the row alive until control returns to
                // the event loop.
                widget->hide();
                widget->deleteLater();
            }
            delete item;
        }
        optionRows_.clear();
        FiscalEntryProductLinkDialogState *target = state_;
        for (int i = 0; i < state.productOptions().size(); ++i) {
            if (i > 0)
                layout->addWidget(new ProductLinkDivider(resultsList_));
            auto *row = new ProductLinkOptionRow(
                state.productOptions().at(i), [target, i] { target->chooseProduct(i); }, resultsList_);
            layout->addWidget(row);
            optionRows_.append(row);
        }
    }
    // An empty selectedProduct compares unequal to every index, so no row is marked after a new
    // search.
    for (int i = 0; i < optionRows_.size(); ++i)
        static_cast<ProductLinkOptionRow *>(optionRows_.at(i))->present(state.selectedProduct() == i, !state.saving());
}

QCoro::Task<std::optional<QString>> openFiscalEntryProductLinkDialog(QWidget *parent, FiscalEntryDocument document)
{
    // The dialog is created here and handed over to runFiscalEntryDocumentDialog, whose result is
    // returned as it is.
    return runFiscalEntryDocumentDialog(new FiscalEntryProductLinkDialog(std::move(document), parent));
}

} // namespace varno
