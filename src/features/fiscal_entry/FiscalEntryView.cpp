/*
 * Builds the fiscal-entry screen and wires each part to FiscalEntryViewState. The header, rules
 * card and documents card pass user actions to the state through lambdas. The state's changed
 * signal carries flags for what changed, and those flags choose which of the four sync methods
 * copy state into widgets. Toast requests from the state become alert popups. The constructor
 * syncs all four parts once at the end, because the state starts its load and emits before these
 * connections exist.
 */
#include "features/fiscal_entry/FiscalEntryView.h"

#include "features/fiscal_entry/FiscalEntryDocumentsCard.h"
#include "features/fiscal_entry/FiscalEntryDonutSummary.h"
#include "features/fiscal_entry/FiscalEntryHeader.h"
#include "features/fiscal_entry/FiscalEntryHelpSection.h"
#include "features/fiscal_entry/FiscalEntryRulesCard.h"
#include "features/fiscal_entry/FiscalEntryViewState.h"
#include "orvella_gallery/feedback/OAlert.h"
#include "widgets/ViewRebuild.h"

#include <QBoxLayout>
#include <QScrollArea>

namespace varno {

FiscalEntryView::FiscalEntryView(QList<BranchConfig> branches, RefreshMonitorData onRefreshMonitorData,
    FinishActivity onFinishActivity, QWidget *parent)
    : QWidget(parent)
    , state_(new FiscalEntryViewState(
          std::move(branches), std::move(onRefreshMonitorData), std::move(onFinishActivity), this))
{
    setObjectName(QStringLiteral("fiscalEntryView"));
    // Dialogs that the state opens are parented to this view.
    state_->setDialogParent(this);
    scroll_ = makeViewScrollArea(this);
    content_ = new QWidget(scroll_);
    content_->setObjectName(QStringLiteral("fiscalEntryContent"));
    contentLayout_ = new QVBoxLayout(content_);
    contentLayout_->setContentsMargins(20, 20, 20, 20);
    contentLayout_->setSpacing(16);

    // The handlers capture the state pointer rather than the view.
    FiscalEntryViewState *state = state_;
    FiscalEntryHeader::Handlers handlers;
    handlers.refresh = [state] { return state->loadData(); };
    handlers.sync = [state] { return state->syncClassified(); };
    handlers.uploadXml = [state] { return state->uploadManualXml(); };
    handlers.launchXml = [state] { return state->launchManualXml(); };
    // The help neither disables nor spins its button while it is open.
    handlers.help = [this] { (void)showFiscalEntryHelp(this); };
    header_ = new FiscalEntryHeader(std::move(handlers), content_);
    summary_ = new FiscalEntryDonutSummary(content_);

    FiscalEntryRulesCard::Handlers rules;
    rules.branchChanged = [state](const QString &branchId) { state->selectRuleBranch(branchId); };
    rules.operationChanged = [state](const std::optional<FiscalEntryOperationOption> &option) {
        state->selectOperation(option);
    };
    rules.modeChanged = [state](const std::optional<QString> &mode) { state->setTaxRuleMode(mode); };
    rules.expandChanged = [state](bool expanded) { state->setRulesExpanded(expanded); };
    rules.save = [state] { return state->saveRule(); };
    // The task of a rule removal is dropped, so the card has nothing to wait on, unlike a save.
    rules.remove = [state](const FiscalEntryOperationRule &rule) { (void)state->deleteOperationRule(rule); };
    // The card edits the main CFOP, the entry CFOP and the supplier documents directly through the
    // state's text controllers.
    rulesCard_ = new FiscalEntryRulesCard(
        { &state_->mainCfopController(), &state_->entryCfopController(), &state_->supplierDocumentsController() },
        std::move(rules), content_);

    FiscalEntryDocumentActions actions;
    actions.retry = [state](const FiscalEntryDocument &document) {
        // Retry and release both post to the same helper and differ only in the action name.
        return state->postDocumentAction(document.id, QStringLiteral("retry"));
    };
    actions.release = [state](const FiscalEntryDocument &document) {
        return state->postDocumentAction(document.id, QStringLiteral("release"));
    };
    actions.activateProducts = [state](const FiscalEntryDocument &document) {
        return state->activateInactiveProducts(document);
    };
    actions.linkProduct = [state](const FiscalEntryDocument &document) { return state->linkSupplierProduct(document); };
    actions.adjustFraction = [state](const FiscalEntryDocument &document) {
        return state->adjustSupplierFraction(document);
    };
    actions.launch = [state](const FiscalEntryDocument &document) { return state->launchDocumentInVireveve(document); };
    actions.remove = [state](const FiscalEntryDocument &document) { return state->removeDocumentFromQueue(document); };
    // Unlike the other actions, this one returns no task to wait on.
    actions.prepareOperationLink = [state](const FiscalEntryDocument &document) {
        state->prepareOperationLinkFromDocument(document);
    };
    documentsCard_ = new FiscalEntryDocumentsCard(
        [state](const QString &filter) { state->setStatusFilter(filter); }, std::move(actions), content_);

    contentLayout_->addWidget(header_);
    contentLayout_->addWidget(summary_);
    contentLayout_->addWidget(rulesCard_);
    contentLayout_->addWidget(documentsCard_);
    // The stretch keeps the cards at the top when they are shorter than the viewport.
    contentLayout_->addStretch(1);
    scroll_->setWidget(content_);
    content_->setAutoFillBackground(false);

    // Each flag redraws only the parts that show it; example: a new document list redraws the
    // summary and the documents card but leaves the header and the rules alone, and a busy change
    // redraws the header and the documents card.
    connect(state_, &FiscalEntryViewState::changed, this, [this](FiscalEntryChanges what) {
        if (what & FiscalEntryChange::busy)
            syncHeader();
        if (what & (FiscalEntryChange::documents | FiscalEntryChange::summary))
            syncSummary();
        if (what
            & (FiscalEntryChange::rules | FiscalEntryChange::operations | FiscalEntryChange::ruleForm
                | FiscalEntryChange::branches))
            syncRules();
        if (what
            & (FiscalEntryChange::documents | FiscalEntryChange::filter | FiscalEntryChange::busy
                | FiscalEntryChange::busyDocument))
            syncDocuments();
    });
    connect(state_, &FiscalEntryViewState::toastRequested, this, [this](MonitorToast kind, const QString &message) {
        switch (kind) {
        case MonitorToast::success:
            (void)OAlert::showSuccess(this, message);
            break;
        case MonitorToast::warning:
            OAlert::showWarning(this, message);
            break;
        case MonitorToast::error:
            OAlert::showError(this, message);
            break;
        case MonitorToast::info:
            // Info is the only kind that gets an explicit title.
            OAlert::showInfo(this, message, QStringLiteral("Aviso"));
            break;
        }
    });
    syncHeader();
    syncSummary();
    syncRules();
    syncDocuments();
}

FiscalEntryView::~FiscalEntryView() = default;

void FiscalEntryView::setBranches(const QList<BranchConfig> &branches)
{
    state_->setBranches(branches);
}

void FiscalEntryView::syncHeader()
{
    // The flags go in this order: loading, syncing, uploading the manual XML, launching the manual
    // XML.
    header_->setFlags(
        { state_->loading(), state_->syncing(), state_->uploadingManualXml(), state_->launchingManualXml() });
}

void FiscalEntryView::syncSummary()
{
    // The centre number counts only queued documents, while the donut segments come from the
    // effective-status counts of every document, launched ones included.
    summary_->setData(state_->queueDocumentCount(), state_->summary().launchedToday,
        fiscalEntryDonutSegments(state_->statusCounts(), state_->summary().launchedToday));
}

void FiscalEntryView::syncRules()
{
    FiscalEntryRulesCard::Data data;
    data.branches = state_->branches();
    data.rules = state_->rules();
    data.operations = state_->operations();
    data.loadingRules = state_->loadingRules();
    data.expanded = state_->rulesExpanded();
    data.ruleBranchId = state_->ruleBranchId();
    data.selectedOperationKey = state_->selectedOperationKey();
    data.taxRuleMode = state_->taxRuleMode();
    data.savingRule = state_->savingRule();
    rulesCard_->setData(std::move(data));
}

void FiscalEntryView::syncDocuments()
{
    // The card gets the queue documents already narrowed by the status filter.
    documentsCard_->setData(
        { state_->queueDocuments(), state_->statusFilter(), state_->loading(), state_->busyDocumentId() });
}

QWidget *buildFiscalEntryView(const QList<BranchConfig> &branches, RefreshMonitorData onRefreshMonitorData,
    FinishActivity onFinishActivity, QWidget *parent)
{
    return new FiscalEntryView(branches, std::move(onRefreshMonitorData), std::move(onFinishActivity), parent);
}

} // namespace varno
