/*
 * Lays out one SPED module screen and keeps it in step with its SpedViewState. The constructor
 * builds every card once in a scrolling column. Each change of the state requests a rebuild
 * through ViewRebuild, which calls sync to hand each part the current values and fresh callbacks
 * and to toggle what is visible. Callbacks reach the state through a QPointer, so a destroyed
 * state is never called. The workspace is created when a block is first selected, inserted just
 * after the panel, and removed with deleteLater once no block is selected.
 */
#include "features/sped/SpedView.h"

#include "features/sped/SpedConsolidationPanel.h"
#include "features/sped/SpedModuleHeader.h"
#include "features/sped/SpedStateCards.h"
#include "features/sped/SpedViewState.h"
#include "features/sped/SpedWorkspace.h"
#include "widgets/MessageBar.h"
#include "widgets/ViewRebuild.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace varno {

namespace {
using SpedStateAction = QCoro::Task<> (SpedViewState::*)();

// A state action as a plain callback: the coroutine holds its own copies, so
// a handler replaced while it runs (every rebuild hands out new ones) leaves
// nothing dangling, and a state that is gone is not called.
QCoro::Task<> runSpedStateAction(QPointer<SpedViewState> state, SpedStateAction action)
{
    // Example: a retry handed out by an earlier rebuild that fires after the state is destroyed
    // finds the pointer null and ends at once.
    if (state)
        co_await (state.data()->*action)();
}

std::function<QCoro::Task<>()> spedStateAction(SpedViewState *state, SpedStateAction action)
{
    // The lambda copies the guard and the member pointer, so the returned function stays usable
    // after this sync's locals are gone.
    return [state = QPointer<SpedViewState>(state), action] { return runSpedStateAction(state, action); };
}
} // namespace

SpedView::SpedView(SpedModuleKind moduleKind, QList<BranchConfig> branches, QWidget *parent)
    : QWidget(parent)
    , state_(new SpedViewState(moduleKind, std::move(branches), this))
{
    setObjectName(QStringLiteral("spedView"));
    // The view becomes the parent of the folder dialog that the export opens.
    state_->setDialogParent(this);
    scroll_ = makeViewScrollArea(this);
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("spedContent"));
    content->setAutoFillBackground(false);
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(24, 20, 24, 24);
    column_->setSpacing(14);

    // The error card takes its retry only at construction, so this one callback serves it for the
    // card's whole life.
    const auto reload = spedStateAction(state_, &SpedViewState::load);
    header_ = new SpedModuleHeader(content);
    errorCard_ = new SpedErrorCard(reload, content);
    loadingCard_ = new SpedLoadingCard(content);
    emptyCard_ = new SpedEmptyCard(content);
    panel_ = new SpedDailyConsolidationPanel(content);
    for (QWidget *part : { static_cast<QWidget *>(header_), static_cast<QWidget *>(errorCard_),
             static_cast<QWidget *>(loadingCard_), static_cast<QWidget *>(emptyCard_), static_cast<QWidget *>(panel_) })
        column_->addWidget(part);
    column_->addStretch(1);
    scroll_->setWidget(content);

    // The state's constructor started its load before this connection existed, so the direct sync
    // below is what first shows that loading state.
    rebuild_ = new ViewRebuild(this, [this] { sync(); });
    connect(state_, &SpedViewState::changed, this, [this] { rebuild_->request(); });
    connect(state_, &SpedViewState::messageRequested, this,
        [this](const QString &text) { MessageBar::show(this, text, MessageBar::defaultDuration); });
    sync();
}

SpedView::~SpedView() = default;

void SpedView::setBranches(const QList<BranchConfig> &branches)
{
    state_->setBranches(branches);
}

void SpedView::sync()
{
    const SpedViewState &state = *state_;
    QPointer<SpedViewState> guard(state_);
    const auto action = [this](SpedStateAction method) { return spedStateAction(state_, method); };
    // Consolidation and revalidation are offered only when there are both blocks and company
    // roots; with either missing, their buttons get no handler.
    const bool hasData = !state.blocks().isEmpty() && !state.companyRoots().isEmpty();

    SpedHeaderValues header;
    header.title = state.title();
    header.subtitle = state.subtitle();
    header.loading = state.loading();
    // Consolidating and revalidating run the same consolidation, so the header shows one busy
    // marker for both.
    header.consolidating = state.consolidating() || state.revalidating();
    header.exporting = state.exporting();
    header.onRefresh = action(&SpedViewState::load);
    if (hasData)
        header.onConsolidate = action(&SpedViewState::consolidateToday);
    if (state.exportReady())
        header.onExport = action(&SpedViewState::exportTxt);
    header.companyRoots = state.companyRoots();
    header.activeCnpjRoot = state.activeCnpjRoot();
    // The root choice is fire and forget: its task is discarded, and the guard skips a state that
    // is gone.
    header.onChooseRoot = [guard](const QString &root) {
        if (guard)
            (void)guard->chooseCnpjRoot(root);
    };
    header_->setValues(std::move(header));

    errorCard_->setVisible(state.error().has_value());
    if (state.error())
        errorCard_->setMessage(*state.error());
    const bool hasBlocks = !state.blocks().isEmpty();
    loadingCard_->setVisible(state.loading());
    // The empty card shows only once loading has ended with no blocks. During a reload with blocks
    // held, the panel stays on screen under the loading card.
    emptyCard_->setVisible(!state.loading() && !hasBlocks);
    panel_->setVisible(hasBlocks);
    if (hasBlocks)
        panel_->setValues(
            int(state.enabledBranches().size()), state.consolidation(), state.blocks(), state.heartbeat());

    // Without blocks, no block is treated as selected, even while the state still keeps a chosen
    // code.
    const std::optional<SpedBlock> selected = hasBlocks ? state.selectedBlock() : std::nullopt;
    if (!selected) {
        // The workspace and what it holds go with the last block; later, so
        // that nothing of it is deleted under its own running handler.
        if (workspace_) {
            workspace_->hide();
            workspace_->deleteLater();
            workspace_ = nullptr;
        }
        return;
    }
    if (!workspace_) {
        // Inserted right after the panel, so the workspace keeps its place in the column above the
        // trailing stretch.
        workspace_ = new SpedWorkspace(panel_->parentWidget());
        column_->insertWidget(column_->indexOf(panel_) + 1, workspace_);
    }
    SpedWorkspaceInputs inputs;
    inputs.blocks = state.blocks();
    inputs.visibleBlocks = state.visibleBlocks();
    inputs.selectedBlock = *selected;
    inputs.enabledBranches = state.enabledBranches();
    inputs.showOnlyCritiques = state.showOnlyCritiques();
    inputs.critiqueBlockCount = state.critiqueBlockCount();
    // Each handler checks the guard, since a handler from this sync can fire after the state is
    // destroyed.
    inputs.onFilterChanged = [guard](bool value) {
        if (guard)
            guard->setShowOnlyCritiques(value);
    };
    inputs.revalidating = state.revalidating();
    if (hasData)
        inputs.onRevalidate = action(&SpedViewState::revalidateCritiques);
    inputs.onChooseBlock = [guard](const QString &code) {
        if (guard)
            guard->chooseBlock(code);
    };
    inputs.moduleKind = state.moduleKind();
    inputs.activeCnpjRoot = state.activeCnpjRoot();
    // A saved or restored record reloads the whole module, so the panel's figures follow the edit.
    inputs.onRecordsChanged = action(&SpedViewState::load);
    workspace_->setInputs(std::move(inputs));
}

} // namespace varno
