/*
 * Builds the products screen: a header of action buttons, a branch selector, a review alert, two
 * progress bars and the product list card, all inside one scroll area. ProductsViewState owns the
 * data and all asynchronous work. The view redraws every widget from the state in sync on each
 * changed signal, and turns toast requests into alerts. Before start is called, the view hands the
 * state its consent and report-format dialogs and its dialog parent. The product detail reaches
 * the state only through guarded helpers, and a consultation made there reloads the page and the
 * tax dashboard when the detail closes.
 */
#include "features/products/ProductsView.h"

#include "features/products/ProductBlockConsentDialog.h"
#include "features/products/ProductCompanySelector.h"
#include "features/products/ProductDetailDialog.h"
#include "features/products/ProductListBanners.h"
#include "features/products/ProductListPanel.h"
#include "features/products/ProductReportFormatDialog.h"
#include "features/products/ProductsHelpDialog.h"
#include "features/products/ProductsViewState.h"
#include "features/products/VarnoFiscalPanel.h"
#include "helpers/Failures.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/feedback/OAlert.h"
#include "orvella_gallery/painting/Progress.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/FlowLayout.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewRebuild.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QPointer>
#include <QScrollArea>

#include <memory>

namespace varno {

namespace {

// Used by listPanelHeight: the list takes the viewport height less 245 px, never below 420 px, and
// an unknown height is treated as 720 px.
constexpr int productsListMinHeight = 420;
constexpr int productsListHeightReserve = 245;
constexpr int productsUnboundedHeight = 720;

const QString refreshLabel = QStringLiteral("Atualizar");
const QString refreshingLabel = QStringLiteral("Atualizando");

// The detail's operations reach the state through these, so that a body
// that outlives the screen gets a failure instead of a destroyed state.
QCoro::Task<ProductHistoryData> historyThroughState(QPointer<ProductsViewState> state, ProductIntegration product)
{
    // Throws rather than dereference a null state, so the caller gets an ordinary failure.
    if (!state)
        throw StateError(QStringLiteral("A tela de produtos foi fechada."));
    co_return co_await state->loadProductHistory(std::move(product));
}

QCoro::Task<Json> consultThroughState(
    QPointer<ProductsViewState> state, std::shared_ptr<bool> consulted, ProductIntegration product)
{
    *consulted = true;
    if (!state)
        throw StateError(QStringLiteral("A tela de produtos foi fechada."));
    co_return co_await state->consultProductNow(std::move(product));
}

QWidget *productsTitleBlock(QWidget *parent)
{
    auto *block = new QWidget(parent);
    block->setObjectName(QStringLiteral("productsTitle"));
    auto *row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The icon tile's tint and the icon's colour are read through callbacks, so both follow the
    // brand colour each time they are painted.
    auto *iconBox = TintedBox::tone([](const QWidget *) { return brandColor(); }, 0.12, 0.24, block);
    iconBox->setFixedSize(44, 44);
    auto *iconLayout = new QVBoxLayout(iconBox);
    iconLayout->setContentsMargins(10, 10, 10, 10);
    iconLayout->addWidget(new ThemedIcon(
        QStringLiteral("outlined/inventory_2"), 24, [](const QWidget *) { return brandColor(); }, iconBox));
    row->addWidget(iconBox, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    auto *title = new ThemedText(
        QStringLiteral("Produtos monitorados"),
        [](const QWidget *w) { return themeOf(w).text.headlineSmall.withWeight(800); },
        [](const QWidget *w) { return orvella(w).text; }, 1, block);
    title->setObjectName(QStringLiteral("productsTitleText"));
    // The title keeps its whole width: on a narrow window the header's
    // buttons wrap onto more lines instead.
    title->setMinimumWidth(title->sizeHint().width());
    column->addWidget(title);
    column->addWidget(new ThemedText(
        QStringLiteral("Lista do que foi enviado, do que voltou da VarnoFiscal, do que foi tratado e do que falhou."),
        [](const QWidget *w) { return themeOf(w).text.bodyMedium; },
        [](const QWidget *w) { return orvella(w).textSoft; }, 2, block));
    row->addLayout(column, 1);
    return block;
}

} // namespace

ProductsView::ProductsView(QList<BranchConfig> branches, RefreshMonitorData onRefreshMonitorData, QWidget *parent)
    : QWidget(parent)
    , state_(new ProductsViewState(std::move(branches), std::move(onRefreshMonitorData), this))
{
    setObjectName(QStringLiteral("productsView"));
    scroll_ = makeViewScrollArea(this);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("productsContent"));
    content_->setAutoFillBackground(false);
    contentLayout_ = new QVBoxLayout(content_);
    contentLayout_->setContentsMargins(24, 20, 24, 24);
    contentLayout_->setSpacing(14);
    contentLayout_->addWidget(buildHeader(content_));

    // These lambdas capture this, but they live in children of content_, so they go when the view
    // goes.
    companySelector_ = new ProductCompanySelector([this](const QString &id) { state_->selectBranch(id); }, content_);
    contentLayout_->addWidget(companySelector_);
    reviewAlert_ = new ProductReviewAlert([this] { openVarnoFiscalProductReview(this); }, content_);
    contentLayout_->addWidget(reviewAlert_);
    lookupProgress_ = new ProductSelectedLookupProgress(content_);
    contentLayout_->addWidget(lookupProgress_);
    pageProgress_ = new LinearProgressBar(content_);
    pageProgress_->setObjectName(QStringLiteral("productsPageLoading"));
    contentLayout_->addWidget(pageProgress_);

    listCard_ = TintedBox::card(content_);
    listCard_->setObjectName(QStringLiteral("productListPanel"));
    auto *cardLayout = new QVBoxLayout(listCard_);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    list_ = new ProductListPanel(*state_,
        { .showHistory = [this](const ProductIntegration &product) { showProductHistory(product); },
            .openReview = [this] { openVarnoFiscalProductReview(this); } },
        listCard_);
    cardLayout->addWidget(list_);
    contentLayout_->addWidget(listCard_);
    contentLayout_->addStretch(1);
    scroll_->setWidget(content_);

    // Every state change redraws the whole screen; there is no partial update.
    connect(state_, &ProductsViewState::changed, this, [this] { sync(); });
    connect(state_, &ProductsViewState::toastRequested, this, [this](MonitorToast kind, const QString &message) {
        switch (kind) {
        case MonitorToast::success:
            (void)OAlert::showSuccess(this, message);
            break;
        case MonitorToast::warning:
            OAlert::showWarning(this, message);
            break;
        case MonitorToast::info:
            OAlert::showInfo(this, message, QStringLiteral("Produtos"));
            break;
        case MonitorToast::error:
            OAlert::showError(this, message);
            break;
        }
    });
    // The consent dialog belongs to the screen: it goes when the screen goes.
    state_->setConsentAsker([this](ProductBlockConsentRequest request) {
        return ProductBlockConsentDialog::ask(this, std::move(request));
    });
    state_->setReportFormatAsker([this](ProductReportFormatRequest request) {
        return ProductReportFormatDialog::ask(this, std::move(request));
    });
    // Dialogs the state opens, such as the date-range and folder pickers, are placed over this
    // view.
    state_->setDialogParent(this);
    // Runs before start so the widgets reflect the state before the first load begins.
    sync();
    state_->start();
}

ProductsView::~ProductsView() = default;

void ProductsView::setBranches(const QList<BranchConfig> &branches)
{
    state_->setBranches(branches);
}

int ProductsView::listPanelHeight(int availableHeight)
{
    // Example: an available height of 0 becomes 720, giving max(420, 475) = 475; an available
    // height of 600 gives max(420, 355) = 420.
    const int available = availableHeight > 0 ? availableHeight : productsUnboundedHeight;
    return qMax(productsListMinHeight, available - productsListHeightReserve);
}

QWidget *ProductsView::buildHeader(QWidget *parent)
{
    auto *header = new QWidget(parent);
    header->setObjectName(QStringLiteral("productsHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    // The title takes 2 parts of the row's stretch and the actions take 3.
    row->addWidget(productsTitleBlock(header), 2, Qt::AlignTop);

    auto *actions = new QWidget(header);
    actions->setObjectName(QStringLiteral("productsHeaderActions"));
    actions->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // When the row is narrow, the buttons wrap onto extra right-aligned lines.
    auto *flow = new FlowLayout(actions, 8, 8);
    flow->setLineAlignment(Qt::AlignRight);

    auto *help = new OActionButton(
        QStringLiteral("outlined/help_outline"), [this] { showProductsHelp(); }, QStringLiteral("Como usar"), actions);
    help->setObjectName(QStringLiteral("productsHelp"));
    help->setAccessibleName(QStringLiteral("Como usar"));
    flow->addWidget(help);

    // The reports show their own busy state from the state's flags (not
    // the button's handler), so the button is not busy while the operator
    // is still choosing in the dialogs.
    lc224ReportButton_ = new OButton(
        QStringLiteral("Relatorio LC 224"), [this] { (void)state_->generateLc224Report(); },
        QStringLiteral("outlined/download"), OButtonVariant::text, std::nullopt, false, actions);
    lc224ReportButton_->setObjectName(QStringLiteral("productsLc224Report"));
    flow->addWidget(lc224ReportButton_);
    applicationIssuesReportButton_ = new OButton(
        QStringLiteral("Exportar pendências"), [this] { (void)state_->generateApplicationIssuesReport(); },
        QStringLiteral("outlined/download"), OButtonVariant::text, std::nullopt, false, actions);
    applicationIssuesReportButton_->setObjectName(QStringLiteral("productsApplicationIssuesReport"));
    flow->addWidget(applicationIssuesReportButton_);

    auto *issues = new OButton(
        QStringLiteral("Ver pendências de aplicação"), [this] { state_->showApplicationIssues(); },
        QStringLiteral("outlined/error_outline"), OButtonVariant::text, std::nullopt, false, actions);
    issues->setObjectName(QStringLiteral("productsShowApplicationIssues"));
    flow->addWidget(issues);

    // sync swaps this label to "Atualizando" while a refresh runs.
    refreshButton_ = new OButton(
        refreshLabel, [this] { (void)state_->refreshData(); }, QStringLiteral("filled/refresh"), OButtonVariant::filled,
        std::nullopt, false, actions);
    refreshButton_->setObjectName(QStringLiteral("productsRefresh"));
    flow->addWidget(refreshButton_);

    auto *cockpit = new OButton(
        QStringLiteral("Painel VarnoFiscal"), [this] { openVarnoFiscalCockpit(this); },
        QStringLiteral("outlined/open_in_new"), OButtonVariant::text, std::nullopt, false, actions);
    cockpit->setObjectName(QStringLiteral("productsCockpit"));
    flow->addWidget(cockpit);

    row->addWidget(actions, 3);
    return header;
}

void ProductsView::sync()
{
    const bool refreshing = state_->refreshing();
    // Busy and disabled during a refresh, so a second click cannot start another one.
    refreshButton_->setLoading(refreshing);
    refreshButton_->setLogicalEnabled(!refreshing);
    refreshButton_->setLabel(refreshing ? refreshingLabel : refreshLabel);
    const bool lc224Running = state_->lc224ReportRunning();
    lc224ReportButton_->setLoading(lc224Running);
    lc224ReportButton_->setLogicalEnabled(!lc224Running);
    const bool issuesRunning = state_->applicationIssuesReportRunning();
    applicationIssuesReportButton_->setLoading(issuesRunning);
    // Disabled when there are zero issues, matching the early return in
    // generateApplicationIssuesReport.
    applicationIssuesReportButton_->setLogicalEnabled(!issuesRunning && state_->summary().applicationIssues != 0);
    companySelector_->sync(state_->branches(), state_->summary().total, state_->branchId(), state_->taxDashboard(),
        state_->shownLiveProgress(), state_->taxDashboardMessage(), state_->taxDashboardLoading());
    const qint64 needsReview = state_->summary().needsReview;
    reviewAlert_->setVisible(needsReview > 0);
    // The alert's count is synced only while the alert is shown.
    if (needsReview > 0)
        reviewAlert_->sync(needsReview);
    const std::optional<Json> &progress = state_->selectedLookupProgress();
    // The lookup bar stays visible while the state holds any progress document, including the last
    // one of a finished lookup.
    lookupProgress_->setVisible(progress.has_value());
    if (progress)
        lookupProgress_->sync(*progress);
    pageProgress_->setVisible(state_->pageLoading());
    list_->sync();
    // The card is refitted after each sync because the list's needed height changes with its rows
    // and banners.
    fitListCard();
}

void ProductsView::fitListCard()
{
    // The list fills the screen's height, and grows past it (the screen
    // scrolls) rather than squeeze the rows of its filters and toolbar.
    const int width = listCard_->width() > 0 ? listCard_->width() : scroll_->viewport()->width() - 48;
    // Example: with a viewport height of 600 the floor is 420; if the list needs 700 px at the
    // table floor, the card is 700 px high and the screen scrolls.
    listCard_->setFixedHeight(std::max(
        listPanelHeight(scroll_->viewport()->height()), list_->neededHeight(width, ProductListPanel::tableFloor)));
}

void ProductsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The card's height follows the viewport, so it is refitted on every resize.
    fitListCard();
}

void ProductsView::showProductHistory(const ProductIntegration &product)
{
    // Shared by the consult callback and the finished handler, which both outlive this call.
    auto consulted = std::make_shared<bool>(false);
    const QPointer<ProductsViewState> state(state_);
    ProductDetailContext context;
    context.product = product;
    // The detail gets callbacks holding only a QPointer, never a raw pointer to the state.
    context.loadHistory = [state](ProductIntegration item) { return historyThroughState(state, std::move(item)); };
    context.consult = [state, consulted](
                          ProductIntegration item) { return consultThroughState(state, consulted, std::move(item)); };
    auto *dialog = new ProductDetailDialog(this, std::move(context));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Connected with this as the context object, so the handler never runs after the view is
    // destroyed.
    connect(dialog, &QDialog::finished, this, [this, consulted] {
        if (*consulted)
            (void)state_->reloadPageAndTaxDashboard();
    });
    dialog->open();
}

void ProductsView::showProductsHelp()
{
    auto *dialog = new ProductsHelpDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() shows the dialog window-modal without blocking, and WA_DeleteOnClose frees it when it
    // closes.
    dialog->open();
}

QWidget *buildProductsView(
    const QList<BranchConfig> &branches, RefreshMonitorData onRefreshMonitorData, QWidget *parent)
{
    return new ProductsView(branches, std::move(onRefreshMonitorData), parent);
}

} // namespace varno
