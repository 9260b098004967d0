/*
 * Holds one SPED module screen's data and runs its requests: the company roots, the module's
 * blocks and latest consolidation, the heartbeat, and whether both modules are ready to export.
 * Each load takes a number, and a load that finishes after a newer one started changes nothing;
 * every step after an await also checks that the state still exists. Choosing a root drops the old
 * company's data and reloads. A consolidation reloads when it succeeds. An export writes this
 * module's file and the other module's file into one chosen folder. Changes end with changed(),
 * which the view batches into a rebuild.
 */
#include "features/sped/SpedViewState.h"

#include "features/sped/SpedEngineClient.h"
#include "features/sped/SpedExport.h"
#include "platform/Dialogs.h"

namespace varno {

namespace {

// A request's outcome kept aside, so that two requests can be awaited side by
// side and the first failure is raised only once both are in.
template <typename T> struct SpedAttempt {
    std::optional<T> value;
    std::exception_ptr error;

    // Rethrows the kept failure, if there is one; otherwise it moves the value out, so an attempt
    // is taken at most once.
    T take()
    {
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
};

// Awaiting this wrapper never throws: the request's exception is caught and kept, and take()
// raises it later.
template <typename T> QCoro::Task<SpedAttempt<T>> attemptSpedRequest(QCoro::Task<T> task)
{
    SpedAttempt<T> attempt;
    try {
        attempt.value.emplace(co_await std::move(task));
    } catch (...) {
        attempt.error = std::current_exception();
    }
    co_return attempt;
}

// Keeps the blocks that have at least one blocking critique, in their original order.
QList<SpedBlock> blocksWithBlockingCritiques(const QList<SpedBlock> &blocks)
{
    QList<SpedBlock> found;
    for (const SpedBlock &block : blocks)
        if (block.blockingCritiques() > 0)
            found.append(block);
    return found;
}

// The chosen code while one of the blocks has it, else the first block's.
std::optional<QString> keptBlockCode(const std::optional<QString> &code, const QList<SpedBlock> &blocks)
{
    // Example: code B among blocks A and B returns B. A code that no block has, or no code at all,
    // falls back to A. With no blocks, there is no code.
    if (code)
        for (const SpedBlock &block : blocks)
            if (block.code == *code)
                return code;
    if (blocks.isEmpty())
        return std::nullopt;
    return blocks.front().code;
}

} // namespace

SpedViewState::SpedViewState(SpedModuleKind moduleKind, QList<BranchConfig> branches, QObject *parent)
    : QObject(parent)
    , moduleKind_(moduleKind)
    , branches_(std::move(branches))
{
    // The returned task is dropped. The load runs on by itself and guards against this state being
    // destroyed while it waits.
    load();
}

SpedViewState::~SpedViewState() = default;

void SpedViewState::setBranches(QList<BranchConfig> branches)
{
    // Only the branch list changes; no reload follows.
    branches_ = std::move(branches);
    Q_EMIT changed();
}

QList<BranchConfig> SpedViewState::enabledBranches() const
{
    QList<BranchConfig> enabled;
    for (const BranchConfig &branch : branches_)
        if (branch.enabled)
            enabled.append(branch);
    return enabled;
}

std::optional<QString> SpedViewState::activeCnpjRoot() const
{
    // A chosen root wins even when the last roots list lacks it; otherwise the first listed root
    // is used.
    if (selectedCnpjRoot_)
        return selectedCnpjRoot_;
    if (!companyRoots_.isEmpty())
        return companyRoots_.front().cnpjRoot;
    return std::nullopt;
}

QList<SpedBlock> SpedViewState::visibleBlocks() const
{
    return showOnlyCritiques_ ? blocksWithBlockingCritiques(blocks_) : blocks_;
}

std::optional<SpedBlock> SpedViewState::selectedBlock() const
{
    // The chosen code counts only when a visible block has it; otherwise the first visible block
    // is shown.
    const QList<SpedBlock> visible = visibleBlocks();
    if (visible.isEmpty())
        return std::nullopt;
    if (selectedBlockCode_)
        for (const SpedBlock &block : visible)
            if (block.code == *selectedBlockCode_)
                return block;
    return visible.front();
}

int SpedViewState::critiqueBlockCount() const
{
    return int(blocksWithBlockingCritiques(blocks_).size());
}

std::optional<QString> SpedViewState::resolveSelectedCnpjRoot(const QList<SpedCompanyRoot> &roots) const
{
    // Keeps the chosen root when the fresh list still has it, otherwise falls back to the list's
    // first root; the load below uses this to pick its root.
    if (roots.isEmpty())
        return std::nullopt;
    if (selectedCnpjRoot_)
        for (const SpedCompanyRoot &root : roots)
            if (root.cnpjRoot == *selectedCnpjRoot_)
                return selectedCnpjRoot_;
    return roots.front().cnpjRoot;
}

QCoro::Task<SpedHeartbeat> SpedViewState::loadHeartbeat()
{
    return fetchSpedHeartbeat();
}

QCoro::Task<std::optional<SpedConsolidation>> SpedViewState::loadModuleSummary(
    SpedModuleKind kind, std::optional<QString> cnpjRoot)
{
    return fetchLatestSpedConsolidation(kind, std::move(cnpjRoot));
}

QCoro::Task<bool> SpedViewState::loadExportReadiness(
    std::optional<QString> cnpjRoot, std::optional<SpedConsolidation> own)
{
    // Export needs both modules valid for export, so this reads the other module's latest
    // consolidation for the same root.
    const SpedModuleKind other = otherSpedModule(moduleKind_);
    // Asked even when this module has no consolidation yet.
    std::optional<SpedConsolidation> otherConsolidation;
    try {
        otherConsolidation = co_await loadModuleSummary(other, std::move(cnpjRoot));
    } catch (...) {
        // Failing to read the other module means not ready, not a failed load.
        co_return false;
    }
    co_return own && own->isValidForExport() && otherConsolidation && otherConsolidation->isValidForExport();
}

QCoro::Task<> SpedViewState::load()
{
    QPointer<SpedViewState> self(this);
    // Each load takes a new number. superseded() turns true once the state is gone or a newer load
    // has started, and every resumption checks it before touching any field.
    const quint64 run = ++loadRun_;
    const auto superseded = [&self, run] { return !self || run != self->loadRun_; };
    loading_ = true;
    error_.reset();
    Q_EMIT changed();

    try {
        const QList<SpedCompanyRoot> roots = co_await fetchSpedCompanyRoots();
        if (superseded())
            co_return;
        // With no company roots, everything from an earlier root is cleared, and the screen shows
        // the no-root error beside the heartbeat.
        if (roots.isEmpty()) {
            const SpedHeartbeat heartbeat = co_await loadHeartbeat();
            if (superseded())
                co_return;
            companyRoots_.clear();
            blocks_.clear();
            selectedCnpjRoot_.reset();
            consolidation_.reset();
            selectedBlockCode_.reset();
            exportReady_ = false;
            heartbeat_ = heartbeat;
            error_ = noCompanyRootText;
        } else {
            const std::optional<QString> root = resolveSelectedCnpjRoot(roots);
            // Both reads go out before either answers; the load costs the
            // slower of the two.
            auto blocksRequest = attemptSpedRequest(requestSpedBlocks(moduleKind_, root));
            auto consolidationRequest = attemptSpedRequest(requestLatestSpedConsolidation(moduleKind_, root));
            SpedAttempt<HttpResponse> blocksAttempt = co_await std::move(blocksRequest);
            SpedAttempt<HttpResponse> consolidationAttempt = co_await std::move(consolidationRequest);
            if (superseded())
                co_return;
            // Failures are raised in a fixed order: a failed blocks request, then a failed
            // consolidation request, then an unsuccessful reply from either. Each one lands in the
            // catch below.
            const HttpResponse blocksReply = blocksAttempt.take();
            const HttpResponse consolidationReply = consolidationAttempt.take();
            blocksReply.throwUnlessSuccess();
            consolidationReply.throwUnlessSuccess();
            const Json blocksBody = blocksReply.json();
            const Json consolidationBody = decodeLatestSpedConsolidation(consolidationReply);

            const SpedHeartbeat heartbeat = co_await loadHeartbeat();
            if (superseded())
                co_return;
            const std::optional<SpedConsolidation> consolidation = readLatestSpedConsolidation(consolidationBody);
            const bool ready = co_await loadExportReadiness(root, consolidation);
            if (superseded())
                co_return;
            const QList<SpedBlock> blocks = readSpedBlocks(blocksBody);
            const QList<SpedBlock> critiqueBlocks = blocksWithBlockingCritiques(blocks);
            // The filter stays on only while some block still has blocking critiques, and the kept
            // block code is picked from the blocks that the filter leaves.
            const bool filter = showOnlyCritiques_ && !critiqueBlocks.isEmpty();

            // Fields are assigned only here, after the last await, so a superseded or failing load
            // never leaves old and new data mixed.
            companyRoots_ = roots;
            selectedCnpjRoot_ = root;
            blocks_ = blocks;
            consolidation_ = consolidation;
            exportReady_ = ready;
            heartbeat_ = heartbeat;
            showOnlyCritiques_ = filter;
            selectedBlockCode_ = keptBlockCode(selectedBlockCode_, filter ? critiqueBlocks : blocks);
        }
    } catch (...) {
        // A failure in a superseded load is dropped, so it cannot overwrite a newer load's result.
        if (superseded())
            co_return;
        // The root, block and filter stay, so that a retry returns to them.
        const QString message = spedErrorMessage(std::current_exception());
        blocks_.clear();
        companyRoots_.clear();
        consolidation_.reset();
        exportReady_ = false;
        // The heartbeat tile then shows the same failure message as the error line.
        heartbeat_ = SpedHeartbeat::offline(message);
        error_ = message;
    }
    // Reached after success or a handled failure, but not on a superseded return, which leaves the
    // loading flag to the newer load.
    loading_ = false;
    Q_EMIT changed();
}

QCoro::Task<> SpedViewState::chooseCnpjRoot(QString cnpjRoot)
{
    // Choosing the root that is already active does nothing, not even a reload.
    if (activeCnpjRoot() == cnpjRoot)
        co_return;
    selectedCnpjRoot_ = cnpjRoot;
    // Resetting the code makes the new root's load fall back to its first block.
    selectedBlockCode_.reset();
    // The old root's data goes at once: an export started during the reload
    // must not run on the readiness of the company just left.
    blocks_.clear();
    consolidation_.reset();
    exportReady_ = false;
    Q_EMIT changed();
    co_await load();
}

void SpedViewState::chooseBlock(const QString &code)
{
    selectedBlockCode_ = code;
    Q_EMIT changed();
}

void SpedViewState::setShowOnlyCritiques(bool value)
{
    // Turning the filter on is refused when no block has blocking critiques, so the filter never
    // hides every block.
    const QList<SpedBlock> candidates = value ? blocksWithBlockingCritiques(blocks_) : blocks_;
    if (value && candidates.isEmpty())
        return;
    showOnlyCritiques_ = value;
    selectedBlockCode_ = keptBlockCode(selectedBlockCode_, candidates);
    Q_EMIT changed();
}

QCoro::Task<> SpedViewState::runConsolidation(bool fromCritiquesAction)
{
    // Only one consolidation runs at a time, whichever action started it; a second request returns
    // at once.
    if (consolidating_ || revalidating_)
        co_return;
    QPointer<SpedViewState> self(this);
    // The flag points at the busy field of the action that started, so the matching busy marker
    // shows, and that same field is cleared at the end.
    bool SpedViewState::*flag = fromCritiquesAction ? &SpedViewState::revalidating_ : &SpedViewState::consolidating_;
    this->*flag = true;
    error_.reset();
    Q_EMIT changed();

    bool consolidated = false;
    try {
        const std::optional<SpedConsolidation> consolidation =
            co_await postDailySpedConsolidation(moduleKind_, activeCnpjRoot());
        if (!self)
            co_return;
        // An empty reply keeps the current consolidation until the reload below.
        if (consolidation) {
            consolidation_ = consolidation;
            Q_EMIT changed();
        }
        consolidated = true;
    } catch (...) {
        if (!self)
            co_return;
        error_ = spedErrorMessage(std::current_exception());
        Q_EMIT changed();
    }
    // A failed consolidation skips the reload and the message, so its error stays on screen.
    if (consolidated) {
        co_await load();
        if (!self)
            co_return;
        // Also after a reload that failed: the load shows its own failure.
        if (fromCritiquesAction)
            Q_EMIT messageRequested(revalidatedText);
    }
    // The flag clears only after the reload, so a second consolidation cannot start while the
    // reload is still under way.
    this->*flag = false;
    Q_EMIT changed();
}

QCoro::Task<> SpedViewState::exportTxt()
{
    if (exporting_)
        co_return;
    // Without readiness, the export stops with an error and no folder dialog opens.
    if (!exportReady_) {
        error_ = exportNotReadyText;
        Q_EMIT changed();
        co_return;
    }
    QPointer<SpedViewState> self(this);
    exporting_ = true;
    error_.reset();
    Q_EMIT changed();

    // Taken once: a root chosen during the export must not mix two
    // companies' files in the folder.
    const SpedModuleKind kind = moduleKind_;
    const std::optional<QString> root = activeCnpjRoot();
    const std::optional<SpedConsolidation> consolidation = consolidation_;
    std::optional<QString> failure;
    try {
        const std::optional<QString> folder =
            co_await platform::dialogs().chooseFolder(dialogParent_.data(), exportFolderTitle);
        // A cancelled dialog gives no folder, and the export then ends with neither a message nor
        // an error.
        if (folder) {
            // The files are written to their end even when the operator
            // leaves the screen meanwhile; only the state is left alone.
            HttpResponse reply = co_await requestSpedExport(kind, root);
            co_await writeSpedExportFile(root, *folder, kind, std::move(reply), consolidation);
            // The other module's file goes into the same folder, with that module's latest
            // consolidation read at this point.
            const SpedModuleKind other = otherSpedModule(kind);
            const std::optional<SpedConsolidation> otherConsolidation = co_await loadModuleSummary(other, root);
            HttpResponse otherReply = co_await requestSpedExport(other, root);
            co_await writeSpedExportFile(root, *folder, other, std::move(otherReply), otherConsolidation);
            if (self)
                Q_EMIT self->messageRequested(QStringLiteral("Arquivos SPED salvos em ") + *folder);
        }
    } catch (...) {
        failure = spedErrorMessage(std::current_exception());
    }
    if (!self)
        co_return;
    // exporting_ is cleared for a live state whatever the outcome: saved, cancelled or failed.
    if (failure)
        error_ = failure;
    exporting_ = false;
    Q_EMIT changed();
}

} // namespace varno
