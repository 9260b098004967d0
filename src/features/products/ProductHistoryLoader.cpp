/*
 * Loads a product's history data and shows the product detail built from it.
 * ProductHistoryLoaderState runs the loader coroutine, keeps the product, data, error and loading
 * flag, and emits changed. ProductHistoryLoader listens to it and shows a spinner, then a
 * ProductHistoryContent, or the failure view. The content owns the selected section, the photo and
 * the consultation state, and rebuilds its identity header and main area whenever the data, the
 * section or the window's width class changes; requestRebuild defers each rebuild to the event
 * loop. A consultation's reply comes back through consultedThroughLoader into the state, which
 * takes the reply's product and reloads.
 */
#include "features/products/ProductHistoryLoader.h"

#include "features/products/ProductPhoto.h"
#include "helpers/Failures.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/painting/Progress.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QEvent>
#include <QTimer>

namespace varno {

// ----- Loader state -----------------------------------------------------------

ProductHistoryLoaderState::ProductHistoryLoaderState(
    ProductIntegration product, ProductHistoryLoad loadHistory, QObject *parent)
    : QObject(parent)
    , product_(std::move(product))
    , loadHistory_(std::move(loadHistory))
{
}

QString ProductHistoryLoaderState::reloadFailedText()
{
    return QStringLiteral("A consulta terminou, mas não foi possível recarregar a tributação. Reabra o detalhe para "
                          "conferir o estado atual.");
}

QCoro::Task<bool> ProductHistoryLoaderState::load()
{
    QPointer<ProductHistoryLoaderState> self(this);
    // Each load takes a new sequence number. A load whose number is no longer the latest, because
    // another load started while it awaited, drops its result and returns false without emitting.
    const quint64 sequence = ++loadSequence_;
    std::optional<ProductHistoryData> loaded;
    std::optional<QString> failure;
    try {
        // A missing loader is turned into a failure in the same way as any thrown error.
        if (!loadHistory_)
            throw OperationError(QStringLiteral("no history loader"));
        loaded = co_await loadHistory_(product_);
    } catch (const std::exception &error) {
        failure = failureText(error);
    } catch (...) {
        failure = QStringLiteral("unknown failure");
    }
    if (!self || sequence != loadSequence_)
        co_return false;
    if (loaded) {
        data_ = std::move(loaded);
        error_.reset();
    } else {
        // The data loaded before stay.
        error_ = failure;
    }
    // loading_ is cleared after either outcome, so the loader moves on from its spinner.
    loading_ = false;
    Q_EMIT changed();
    // The result is true only when this load stored new data.
    co_return !failure.has_value();
}

QCoro::Task<> ProductHistoryLoaderState::consulted(Json reply)
{
    QPointer<ProductHistoryLoaderState> self(this);
    const Json &product = jsonAt(reply, "product");
    if (product.is_object()) {
        // A product that does not decode fails the consultation (its box asks
        // the operator to reopen the detail) and reloads nothing: keeping the
        // old header beside a fresh reload would show a state that no reply
        // described.
        product_ = ProductIntegration::fromJson(product);
        Q_EMIT changed();
    }
    // When the reply has no product object, product_ is left as it was and the reload still runs.
    const bool reloaded = co_await load();
    if (!self)
        co_return;
    // A reload that failed or was superseded reaches the consultation box as a StateError, and its
    // state shows the text as the error next to the reply.
    if (!reloaded)
        throw StateError(reloadFailedText());
}

// ----- Content ----------------------------------------------------------------

namespace {

QWidget *historyFooter(QWidget *parent, const std::function<void()> &close, bool compact)
{
    auto *footer = new QWidget(parent);
    footer->setObjectName(QStringLiteral("productDetailFooter"));
    auto *row = new QHBoxLayout(footer);
    // The side margins are 16 when compact and 22 otherwise.
    row->setContentsMargins(compact ? 16 : 22, 10, compact ? 16 : 22, 12);
    row->setSpacing(12);
    auto *note = new ThemedText(
        QStringLiteral("Cadastro Vireveve e situação VarnoFiscal"),
        [](const QWidget *w) { return themeOf(w).text.bodySmall; },
        [](const QWidget *w) { return orvella(w).textHint; }, 2, footer);
    note->setObjectName(QStringLiteral("productDetailFooterNote"));
    row->addWidget(note, 1, Qt::AlignVCenter);
    auto *button = new OButton(
        QStringLiteral("Fechar"),
        [close] {
            // An empty close function makes the button do nothing rather than call an empty
            // std::function.
            if (close)
                close();
        },
        QStringLiteral("outlined/close"), OButtonVariant::filled, std::nullopt, false, footer);
    button->setObjectName(QStringLiteral("productDetailClose"));
    row->addWidget(button, 0, Qt::AlignVCenter);
    return footer;
}

} // namespace

ProductHistoryContent::ProductHistoryContent(ProductIntegration product, bool compact, ProductHistoryData data,
    std::function<void()> close, ProductConsult consult, ProductConsulted consulted, QWidget *parent)
    : QWidget(parent)
    , product_(std::move(product))
    , compact_(compact)
    , data_(std::move(data))
    , close_(std::move(close))
    , consult_(std::move(consult))
    , consulted_(std::move(consulted))
{
    setObjectName(QStringLiteral("productHistoryContent"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // The dividers and the footer stay for the widget's whole life; each rebuild only inserts a
    // new header and main area into this same column.
    column_->addWidget(productDetailDivider(Qt::Horizontal, this));
    column_->addWidget(productDetailDivider(Qt::Horizontal, this));
    column_->addWidget(historyFooter(this, close_, compact_));
    // The width class is recorded so that showEvent and the window filter can tell when it
    // changes.
    wide_ = windowIsWide();
    rebuild();
}

void ProductHistoryContent::setData(ProductIntegration product, ProductHistoryData data)
{
    product_ = std::move(product);
    data_ = std::move(data);
    requestRebuild();
}

void ProductHistoryContent::selectSection(ProductDetailSection section)
{
    // Selecting the section already shown does nothing, so no rebuild is queued.
    if (section == section_)
        return;
    section_ = section;
    // Leaving the summary discards the consultation box with what it showed.
    if (section_ != ProductDetailSection::summary && consultation_) {
        // The state is deleted from the event loop rather than at once. A consultation still
        // awaiting sees its QPointer go null and stops, and returning to the summary creates a new
        // state with no reply.
        consultation_->deleteLater();
        consultation_ = nullptr;
    }
    requestRebuild();
}

bool ProductHistoryContent::windowIsWide() const
{
    // With no parent, window() is this widget itself.
    return window()->width() >= productDetailWideWidth;
}

void ProductHistoryContent::watchWindow()
{
    // This runs on each show because the widget's top-level window can change after reparenting.
    // The filter moves from the old window to the new one, and a widget that is its own window
    // gets no filter.
    QWidget *current = window();
    if (current == watchedWindow_)
        return;
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
    watchedWindow_ = current;
    if (current != this)
        current->installEventFilter(this);
}

void ProductHistoryContent::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    watchWindow();
    // The window may have crossed the width threshold while this widget was hidden.
    if (windowIsWide() != wide_)
        requestRebuild();
}

bool ProductHistoryContent::eventFilter(QObject *watched, QEvent *event)
{
    // A rebuild is asked for only when the width crosses productDetailWideWidth. Example: going
    // from 900 to 950 rebuilds, but going from 950 to 1000 does not.
    if (watched == watchedWindow_ && event->type() == QEvent::Resize && windowIsWide() != wide_)
        requestRebuild();
    return QWidget::eventFilter(watched, event);
}

void ProductHistoryContent::requestRebuild()
{
    // Deferred: a rebuild can be asked from inside a click on a widget it
    // replaces.
    if (rebuildPending_)
        return;
    rebuildPending_ = true;
    // The timer uses this as its context, so it does not fire once the widget has been destroyed.
    QTimer::singleShot(0, this, [this] {
        rebuildPending_ = false;
        rebuild();
    });
}

void ProductHistoryContent::rebuild()
{
    wide_ = windowIsWide();
    const QString key = productBlockKeyFromParts(product_.branchId, product_.productCode);
    // A photo kept for a different branch or code, for example after setData, is dropped, and a
    // new one is made if the layout is wide.
    if (photo_ && photo_->productKey() != key) {
        delete photo_;
        photo_ = nullptr;
    }
    if (wide_ && !photo_)
        photo_ = new ProductPhoto(product_, this);
    if (photo_) {
        // Kept across rebuilds, so the photo is asked for once.
        photo_->setParent(this);
        // The photo stays hidden unless the wide navigation receives it; the narrow layout never
        // passes it on.
        photo_->hide();
    }

    // The old header and main area stay in the column until their replacements are inserted, and
    // are deleted last.
    QWidget *oldHeader = header_;
    QWidget *oldMain = main_;
    header_ = buildProductDetailIdentityHeader(product_, compact_, wide_, close_, this);
    column_->insertWidget(0, header_);

    main_ = new QWidget(this);
    main_->setObjectName(QStringLiteral("productDetailMain"));
    QBoxLayout *area =
        wide_ ? static_cast<QBoxLayout *>(new QHBoxLayout(main_)) : static_cast<QBoxLayout *>(new QVBoxLayout(main_));
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);
    // The navigation and body callbacks hold a QPointer, so a click that lands after this widget
    // is gone does nothing.
    QPointer<ProductHistoryContent> self(this);
    const auto select = [self](ProductDetailSection section) {
        if (self)
            self->selectSection(section);
    };
    // The navigation is a horizontal strip when narrow and a vertical rail carrying the photo when
    // wide.
    QWidget *navigation = buildProductDetailNavigation(section_, !wide_, select, wide_ ? photo_ : nullptr, main_);
    if (wide_)
        navigation->setFixedWidth(productDetailRailWidth);
    area->addWidget(navigation);
    area->addWidget(productDetailDivider(wide_ ? Qt::Vertical : Qt::Horizontal, main_));

    // The consultation state is created on the first summary rebuild and reused by every later
    // rebuild until the summary is left.
    if (section_ == ProductDetailSection::summary && !consultation_)
        consultation_ = new ProductVarnoFiscalConsultationState(this);
    ProductDetailBodyInputs inputs;
    inputs.product = product_;
    inputs.data = data_;
    inputs.section = section_;
    inputs.compact = compact_;
    inputs.showHistory = [self] {
        if (self)
            self->selectSection(ProductDetailSection::history);
    };
    QPointer<ProductVarnoFiscalConsultationState> consultation(consultation_);
    // If either this widget or the state is gone, the builder returns a plain empty widget instead
    // of the consultation box.
    inputs.buildConsultation = [self, consultation](QWidget *parent) -> QWidget * {
        if (!self || !consultation)
            return new QWidget(parent);
        return new ProductVarnoFiscalConsultation(
            self->product_, self->consult_, self->consulted_, consultation, parent);
    };
    // The stretch factor of 1 lets the section body take the space the navigation leaves.
    area->addWidget(buildProductDetailSectionBody(inputs, main_), 1);
    column_->insertWidget(2, main_, 1);

    delete oldHeader;
    delete oldMain;
}

// ----- Loader -----------------------------------------------------------------

namespace {

QCoro::Task<> consultedThroughLoader(QPointer<ProductHistoryLoaderState> state, Json reply)
{
    // If the state is already gone when a reply arrives, the reply is dropped.
    if (!state)
        co_return;
    co_await state->consulted(std::move(reply));
}

} // namespace

ProductHistoryLoader::ProductHistoryLoader(ProductIntegration product, bool compact, ProductHistoryLoad loadHistory,
    ProductConsult consult, std::function<void()> close, QWidget *parent)
    : QWidget(parent)
    , compact_(compact)
    , consult_(std::move(consult))
    , close_(std::move(close))
    , state_(new ProductHistoryLoaderState(std::move(product), std::move(loadHistory), this))
{
    setObjectName(QStringLiteral("productHistoryLoader"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Every change of the state goes through sync. The load's task is discarded, and its outcome
    // arrives through that signal.
    connect(state_, &ProductHistoryLoaderState::changed, this, [this] { sync(); });
    // sync runs before the load starts, so the state's initial flags decide the first view.
    sync();
    (void)state_->load();
}

void ProductHistoryLoader::sync()
{
    auto *column = static_cast<QVBoxLayout *>(layout());
    const auto replace = [this, column](QWidget *next) {
        // Passing the widget already shown does nothing, so updating the content in place is not
        // mistaken for a replacement.
        if (shown_ == next)
            return;
        // The old view is deleted from the event loop, since sync can run inside a signal from a
        // widget of that view.
        if (shown_)
            shown_->deleteLater();
        shown_ = next;
        column->addWidget(next);
    };
    if (state_->loading()) {
        // A spinner is put up only when nothing is shown yet; a view that already exists is kept
        // while loading.
        if (!shown_) {
            auto *holder = new QWidget(this);
            holder->setObjectName(QStringLiteral("productDetailLoading"));
            auto *centre = new QVBoxLayout(holder);
            centre->addWidget(new CircularSpinner(holder, 36, 3), 0, Qt::AlignCenter);
            replace(holder);
        }
        return;
    }
    // The content is shown when there is data, or when there is no error yet, in which case its
    // data is empty. Data kept from an earlier load wins over a later error, because load keeps
    // that data.
    if (state_->data() || !state_->error()) {
        ProductHistoryData data = state_->data().value_or(ProductHistoryData {});
        // Existing content is updated in place, which keeps its selected section, its photo and
        // its consultation state.
        if (content_) {
            content_->setData(state_->product(), std::move(data));
            return;
        }
        QPointer<ProductHistoryLoaderState> state(state_);
        // The callback holds the state through a QPointer, so a reply that arrives after the state
        // is gone is dropped.
        ProductConsulted consulted = [state](Json reply) { return consultedThroughLoader(state, std::move(reply)); };
        content_ = new ProductHistoryContent(
            state_->product(), compact_, std::move(data), close_, consult_, std::move(consulted), this);
        replace(content_);
        return;
    }
    // The failure view is reached only when no data was ever loaded and the state holds an error.
    auto *failure = buildProductDetailFailure(close_, this);
    replace(failure);
}

} // namespace varno
